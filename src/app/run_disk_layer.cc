/*
 * Installs a journal between a run and the disk for as long as the returned layer lives. The
 * factory first takes the target's lock if asked, then starts the journal on the current disk, and
 * hands both to the layer, which passes step and run ends on to the journal.
 */
#include "app/run_disk_layer.h"

#include "platform/disk.h"

namespace {

class JournalRunLayer : public RunDiskLayer {
 public:
  // journal_ is filled before installed_ because members initialize in declaration order;
  // installed_ must use the member, as the parameter is empty once moved from.
  JournalRunLayer(std::unique_ptr<platform::JournalDisk> journal, std::unique_ptr<platform::FolderLock> lock)
      : lock_(std::move(lock)), journal_(std::move(journal)), installed_(*journal_) {}

  void StepEnded(std::string_view step) override { journal_->StepEnded(step); }
  AnsiString RunFolder() const override { return journal_->Folder(); }
  void RunEnded(RunEnd end) override {
    using platform::journal::Outcome;
    journal_->RunEnded(end == RunEnd::kFinished ? Outcome::kFinished
                       : end == RunEnd::kFailed ? Outcome::kFailed
                                                : Outcome::kInterrupted);
  }

 private:
  // Reverse destruction takes the disk layer off first, then ends the journal, then frees the
  // lock.
  std::unique_ptr<platform::FolderLock> lock_;  // let go last
  std::unique_ptr<platform::JournalDisk> journal_;
  platform::ScopedDisk installed_;
};

}  // namespace

RunDiskLayerFactory JournalLayer(std::function<void(const AnsiString& reason)> no_journal, bool lock) {
  return [no_journal, lock](const platform::RunPlan& plan) -> std::unique_ptr<RunDiskLayer> {
    std::unique_ptr<platform::FolderLock> held;
    if (lock) {
      const platform::OsError err = platform::CurrentDisk().LockFolder(plan.target, &held);
      // Only a busy lock refuses the run; other lock errors let it continue to the journal.
      if (err != 0 && platform::KindOf(err) == platform::ErrorKind::kBusy) throw RunRefused{};
    }
    AnsiString why_not;
    std::unique_ptr<platform::JournalDisk> journal =
        platform::JournalDisk::Start(platform::CurrentDisk(), plan, &why_not);
    if (!journal) {
      if (no_journal) no_journal(why_not);
      return nullptr;
    }
    return std::make_unique<JournalRunLayer>(std::move(journal), std::move(held));
  };
}
