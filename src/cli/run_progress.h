#pragma once
// Feeds the progress line (progress_line.h) from the run's events and from the bytes
// that writes and copies move through the disk: a listener of the form's status
// (TForm1::AddListener). Each step is shown as it starts and drawn whole as it ends;
// the member step counts its records of IDS.BBS, the board steps their boards (n of N)
// and, as items, the records of each board. The step's share of a board step comes from
// the boards done and, within a board, from its records done of those its index holds.
#include <cstdint>

#include "boards/run_status.h"
#include "cli/progress_line.h"

class RunProgress : public RunStatus {
 public:
  explicit RunProgress(ProgressLine& line);

  // Bytes written or copied (what the counting disk reports).
  void Moved(int64_t bytes);
  // The run is over, however it ended. The line is not drawn again: what follows (the
  // summary, an error, the interrupt) takes it off.
  void Finish();

  // RunStatus.
  void StepStarting(RunStep step) override;
  void StepEnded(RunStep step) override;
  void BoardsAhead(int boards) override;
  void BoardStarting(BoardKind kind, int board, const AnsiString& title) override;
  void RecordsAhead(int64_t records) override;
  void MemberKept(const TCurMember&) override { RecordDone(); }
  void MemberDropped(const TCurMember&, bool) override { RecordDone(); }
  void MemberBeyondLimit(int32_t, const TCurMember*) override { RecordDone(); }
  void MemberPassedBeyondLimit(int32_t) override { RecordDone(); }
  void MessageStored(int32_t, const AnsiString&, const AnsiString&) override { RecordDone(); }
  void EntryRead(const AnsiString&, platform::TDateTime, const AnsiString&) override { RecordDone(); }

 private:
  void RecordDone();

  ProgressLine& line_;
  bool in_step_ = false;
  int64_t items_ = 0;
  int board_ = 0;  // of the step's boards, counted from 1; 0 before the first
  int boards_ = 0;
  int64_t board_items_ = 0, board_total_ = 0;
};
