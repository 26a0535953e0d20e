#include "app/run_disk_layer.h"

#include "disk_layers/journal_disk.h"

namespace {

class JournalRunLayer : public RunDiskLayer {
 public:
  explicit JournalRunLayer(std::unique_ptr<platform::JournalDisk> journal)
      : journal_(std::move(journal)), installed_(*journal_) {}

  void StepEnded(std::string_view step) override { journal_->StepEnded(step); }
  void RunEnded(RunEnd end) override {
    using platform::journal::Outcome;
    journal_->RunEnded(end == RunEnd::kFinished   ? Outcome::kFinished
                       : end == RunEnd::kFailed ? Outcome::kFailed
                                                : Outcome::kInterrupted);
  }

 private:
  std::unique_ptr<platform::JournalDisk> journal_;
  platform::ScopedDisk installed_;
};

}  // namespace

RunDiskLayerFactory JournalLayer(std::function<void(const AnsiString& reason)> no_journal) {
  return [no_journal](const AnsiString& target) -> std::unique_ptr<RunDiskLayer> {
    AnsiString why_not;
    std::unique_ptr<platform::JournalDisk> journal =
        platform::JournalDisk::Start(platform::CurrentDisk(), target, &why_not);
    if (!journal) {
      if (no_journal) no_journal(why_not);
      return nullptr;
    }
    return std::make_unique<JournalRunLayer>(std::move(journal));
  };
}
