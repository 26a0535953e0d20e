#pragma once
// Feeds the progress line (progress_line.h) from what the command line sees of a run:
// the steps as the form calls them, each record the run lets events be processed for,
// and the bytes that writes and copies move through the disk. The step's share comes
// from the boards done and, within a board, from its records done of those its index
// file holds.
#include <memory>

#include "app/conversion_steps.h"
#include "cli/progress_line.h"
#include "disk_layers/counting_disk.h"

class TForm1;

class RunProgress {
 public:
  explicit RunProgress(ProgressLine& line);

  // The run's steps wrapped, so that each step and board is shown as it starts.
  std::unique_ptr<ConversionSteps> Watch(std::unique_ptr<ConversionSteps> steps, TForm1& form);
  // A record handled (the run lets events be processed once a record).
  void RecordDone();
  // Bytes written or copied.
  void Moved(int64_t bytes);
  // The run is over, however it ended.
  void Finish();

 private:
  friend class ProgressSteps;
  void StepStarts(const char* step, int64_t items_total);
  void BoardStarts(const AnsiString& title, const AnsiString& index_path, int record_size);
  void StepEnds();

  ProgressLine& line_;
  bool in_step_ = false;
  bool counting_ = false;  // records count as items: in the member step and in a board
  int64_t items_ = 0;
  int board_ = 0;  // of the step's boards, counted from 1
  int boards_ = 0;
  int64_t board_items_ = 0, board_total_ = 0;
};
