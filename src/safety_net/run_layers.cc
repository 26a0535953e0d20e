#include "safety_net/run_layers.h"

#include <string>
#include <utility>

namespace {

// Whether the run reads back what it writes to a file: the message and file indexes,
// whose last records decide where each board's next entry goes. Of the others it reads
// at most the size.
bool ReadBack(const AnsiString& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c);
  return end == ".IDX";
}

}  // namespace

RunLayers::RunLayers(platform::Disk& base, bool dry_run, RunSummary& summary, ReplacedLists& replaced,
                     std::function<void(int64_t bytes)> moved) {
  platform::Disk* below = &base;
  if (dry_run) {
    dry_disk_.emplace(*below, &ReadBack);
    dry_scope_.emplace(*dry_disk_);
    below = &*dry_disk_;
  }
  watched_disk_.emplace(
      *below, [&summary, &replaced](const AnsiString& path) { return summary.Watches(path) || replaced.Watches(path); },
      [&summary, &replaced](const AnsiString& path, int64_t offset, const void* data, int64_t length) {
        if (summary.Watches(path)) summary.Written(path, offset, data, length);
        replaced.Written(path, offset, length);
      });
  watched_scope_.emplace(*watched_disk_);
  if (moved) {
    counting_disk_.emplace(*watched_disk_, std::move(moved));
    counting_scope_.emplace(*counting_disk_);
  }
}
