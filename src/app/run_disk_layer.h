#pragma once
// The layer a run puts between the conversions and the disk while it goes on: by
// default the journal that makes the run undoable; the command line may put another
// in its place. The form makes it at the start of each run, tells it where each step
// ends and how the run ended, and drops it when the run has returned.
#include <functional>
#include <memory>
#include <string_view>

#include "platform/ansi_string.h"

enum class RunEnd { kFinished, kFailed, kInterrupted };

class RunDiskLayer {
 public:
  virtual ~RunDiskLayer() = default;  // takes the layer off the disk
  // A step ("members", "messages", "files") ended. May raise platform::InOutError.
  virtual void StepEnded(std::string_view step) = 0;
  // The run ended. May raise platform::InOutError.
  virtual void RunEnded(RunEnd end) = 0;
};

// Makes and installs the layer of a run into `target` (the target folder text);
// nullptr when the run goes on without one.
using RunDiskLayerFactory = std::function<std::unique_ptr<RunDiskLayer>(const AnsiString& target)>;

// The journal of each run (platform/journal_disk.h). Where it cannot be started, the run
// goes on without it and `no_journal`, when set, gets the reason
// ("<path>: <the operating system's reason>").
RunDiskLayerFactory JournalLayer(std::function<void(const AnsiString& reason)> no_journal = nullptr);
