#pragma once
// The layers a run puts over the disk for its length, the same for both front ends:
// with a dry run the overlay that changes nothing and answers every read as the real
// run would see it; above it the watch of the note lines and message index records the
// summary counts and of the files the run replaces; above that, when asked, the count
// of bytes moved (for a progress display). Each is the current disk while the object
// lasts; the journal, when the run keeps one, goes above them all (app/run_disk_layer.h).
#include <cstdint>
#include <functional>
#include <optional>

#include "disk_layers/counting_disk.h"
#include "disk_layers/dry_run_disk.h"
#include "disk_layers/watched_disk.h"
#include "platform/disk.h"
#include "safety_net/replaced_lists.h"
#include "safety_net/run_summary.h"

class RunLayers {
 public:
  // Puts the layers over base; moved, when set, is told of the bytes written or copied.
  RunLayers(platform::Disk& base, bool dry_run, RunSummary& summary, ReplacedLists& replaced,
            std::function<void(int64_t bytes)> moved);
  RunLayers(const RunLayers&) = delete;
  RunLayers& operator=(const RunLayers&) = delete;

 private:
  std::optional<platform::DryRunDisk> dry_disk_;
  std::optional<platform::ScopedDisk> dry_scope_;
  std::optional<platform::WatchedDisk> watched_disk_;
  std::optional<platform::ScopedDisk> watched_scope_;
  std::optional<platform::CountingDisk> counting_disk_;
  std::optional<platform::ScopedDisk> counting_scope_;
};
