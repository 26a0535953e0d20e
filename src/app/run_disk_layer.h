#pragma once
// The layer a run puts between the conversions and the disk while it goes on: by
// default the journal that makes the run undoable; the command line may put another
// in its place. The form makes it at the start of each run, tells it where each step
// ends and how the run ended, and drops it when the run has returned.
#include <functional>
#include <memory>
#include <string_view>

#include "disk_layers/journal_disk.h"
#include "platform/ansi_string.h"

enum class RunEnd { kFinished, kFailed, kInterrupted };

class RunDiskLayer {
 public:
  virtual ~RunDiskLayer() = default;  // takes the layer off the disk
  // A step ("members", "messages", "files") ended. May raise platform::InOutError.
  virtual void StepEnded(std::string_view step) = 0;
  // The run ended. May raise platform::InOutError.
  virtual void RunEnded(RunEnd end) = 0;
  // The folder that keeps what the layer records of the run (ending in "\"), where the
  // run's log and report are kept beside it; empty when the layer keeps none.
  virtual AnsiString RunFolder() const { return {}; }
};

// Raised by a factory when the run must not start: another run, dry run or undo holds
// the target. Nothing was written.
struct RunRefused {};

// Makes and installs the layer of a run; nullptr when the run goes on without one.
using RunDiskLayerFactory = std::function<std::unique_ptr<RunDiskLayer>(const platform::RunPlan& plan)>;

// The journal of each run (disk_layers/journal_disk.h). With `lock`, the layer takes
// the target folder's lock for the run's length first and raises RunRefused when
// another holds it (the command line takes it itself, earlier). Where the journal
// cannot be started, the run goes on without it and `no_journal`, when set, gets the
// reason ("<path>: <the operating system's reason>").
RunDiskLayerFactory JournalLayer(std::function<void(const AnsiString& reason)> no_journal = nullptr, bool lock = true);
