/*
 * Turns run events into calls on the progress line. A step's start clears the counters, a board's
 * start moves the share to the boards already done, and each finished record refines it within the
 * board.
 */
#include "cli/run_progress.h"

#include <algorithm>

#include "platform/codepage.h"
#include "platform/translate.h"
#include "safety_net/journal_text.h"

RunProgress::RunProgress(ProgressLine& line) : line_(line) {}

void RunProgress::StepStarting(RunStep step) {
  // A step that starts while another is open closes that one first.
  if (in_step_) line_.StepEnds();
  in_step_ = true;
  items_ = 0;
  board_ = boards_ = 0;
  board_items_ = board_total_ = 0;
  line_.StepStarts(StepText(step));
}

void RunProgress::StepEnded(RunStep) {
  if (!in_step_) return;
  in_step_ = false;
  line_.StepEnds();
}

void RunProgress::BoardsAhead(int boards) { boards_ = boards; }

void RunProgress::BoardStarting(BoardKind, int, const AnsiString& title) {
  ++board_;
  board_items_ = board_total_ = 0;
  if (boards_ > 0) line_.SetShare(static_cast<double>(board_ - 1) / boards_);
  // An announced count that is absent or too low gives way to the board's own number.
  line_.BoardStarts(board_, std::max(boards_, board_), platform::Cp932ToUtf8(title));
}

// Before the first board the records are the step's items (IDS.BBS); in a board, its own.
void RunProgress::RecordsAhead(int64_t records) {
  if (board_ > 0)
    board_total_ = records;
  else
    line_.ItemsAhead(records);
}

void RunProgress::RecordDone() {
  line_.ItemsDone(++items_);
  if (board_ > 0 && boards_ > 0) {
    ++board_items_;
    // Board 3 of 4 with 5 of 10 records done gives (2 + 0.5) / 4 = 0.625.
    const double within =
        board_total_ > 0 ? std::min(1.0, static_cast<double>(board_items_) / static_cast<double>(board_total_)) : 0;
    line_.SetShare((board_ - 1 + within) / boards_);
  }
  line_.Tick();
}

void RunProgress::Moved(int64_t bytes) {
  line_.BytesDone(bytes);
  line_.Tick();
}

void RunProgress::Finish() { in_step_ = false; }
