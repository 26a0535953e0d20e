#include "cli/run_progress.h"

#include <algorithm>

#include "app/main_form.h"
#include "orvane/files_bbs_record.h"
#include "orvane/ids_record.h"
#include "orvane/mess_record.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/translate.h"

namespace {

int VisibleBoards(const TBoardRec* boards, int count) {
  int visible = 0;
  for (int i = 0; i < count; ++i) visible += boards[i].Visible != 0;
  return visible;
}

}  // namespace

// Tells the progress which step and board runs, then hands the call on.
class ProgressSteps : public ConversionSteps {
 public:
  ProgressSteps(std::unique_ptr<ConversionSteps> steps, RunProgress& progress, TForm1& form)
      : steps_(std::move(steps)), progress_(progress), form_(form) {}

  void IDsConv() override {
    const int record = ids::kBaseSize + form_.State.Source.IdsExtra;
    const int64_t size = platform::CurrentDisk().Stat(platform::ProgramFolder() + "IDS.BBS").size;
    progress_.StepStarts(_("members"), size / record);
    progress_.counting_ = true;
    steps_->IDsConv();
  }
  void SaveUserDat(const AnsiString& folder) override {
    progress_.counting_ = false;
    steps_->SaveUserDat(folder);
    progress_.StepEnds();
  }
  bool MESBLconv(const AnsiString& folder) override {
    progress_.StepStarts(_("messages"), 0);
    const bool listed = steps_->MESBLconv(folder);
    progress_.boards_ = VisibleBoards(form_.State.Boards.MesBoards.data(), 99);
    return listed;
  }
  void MESconv(int board, const AnsiString& folder) override {
    progress_.BoardStarts(form_.State.Boards.MesBoards[board - 1].Title,
                          folder + "MESS" + platform::ZeroPad(board, 2) + ".BBS", mess::kSize);
    steps_->MESconv(board, folder);
  }
  void MBoardM(const AnsiString& folder) override {
    progress_.counting_ = false;
    steps_->MBoardM(folder);
    progress_.StepEnds();
  }
  void FbsRead(const AnsiString& folder) override {
    progress_.StepStarts(_("files"), 0);
    steps_->FbsRead(folder);
    progress_.boards_ = VisibleBoards(&form_.State.Boards.FileBoards[1], 99);
  }
  void FConv(int board, const AnsiString& folder) override {
    progress_.BoardStarts(form_.State.Boards.FileBoards[board].Title,
                          folder + "Files" + platform::ZeroPad(board, 2) + ".BBS", files_bbs::kSize);
    steps_->FConv(board, folder);
  }
  void SaveFBoardsDat() override {
    progress_.counting_ = false;
    steps_->SaveFBoardsDat();
    progress_.StepEnds();
  }

 private:
  std::unique_ptr<ConversionSteps> steps_;
  RunProgress& progress_;
  TForm1& form_;
};

RunProgress::RunProgress(ProgressLine& line) : line_(line) {}

std::unique_ptr<ConversionSteps> RunProgress::Watch(std::unique_ptr<ConversionSteps> steps, TForm1& form) {
  return std::make_unique<ProgressSteps>(std::move(steps), *this, form);
}

void RunProgress::StepStarts(const char* step, int64_t items_total) {
  if (in_step_) StepEnds();
  in_step_ = true;
  counting_ = false;
  items_ = 0;
  board_ = boards_ = 0;
  line_.StepStarts(step, items_total);
}

void RunProgress::BoardStarts(const AnsiString& title, const AnsiString& index_path, int record_size) {
  ++board_;
  counting_ = true;
  board_items_ = 0;
  board_total_ = platform::CurrentDisk().Stat(index_path).size / record_size;
  if (boards_ > 0) line_.SetShare(static_cast<double>(board_ - 1) / boards_);
  line_.BoardStarts(board_, std::max(boards_, board_), platform::Cp932ToUtf8(title));
}

void RunProgress::StepEnds() {
  if (!in_step_) return;
  in_step_ = counting_ = false;
  line_.StepEnds();
}

void RunProgress::RecordDone() {
  if (!counting_) return;
  line_.ItemsDone(++items_);
  if (board_ > 0 && boards_ > 0) {
    ++board_items_;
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

// Not drawn again: what follows (the summary, an error, the interrupt) takes the line off.
void RunProgress::Finish() { in_step_ = counting_ = false; }
