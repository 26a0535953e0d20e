#pragma once
// The newest finished run recorded in a target's journal, as a new run into the target
// compares itself with it: a second run of the same steps from the same sources would
// add every entry, upload and message a second time.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/disk.h"

namespace platform {

struct FinishedRun {
  int64_t sequence = 0;
  std::string started;            // "2026-12-17 06:50:00"
  std::vector<AnsiString> steps;  // "members", "messages", "files", in the run's order
  // The source folder of each step, in the order of steps ("members": the folder of
  // IDS.BBS); empty when the journal does not record them, and then each step counts
  // as coming from the same sources.
  std::vector<AnsiString> sources;
};

// The newest run in target (the target folder text) that finished and whose undo has
// not begun; nullopt when there is none.
std::optional<FinishedRun> NewestFinishedRun(Disk& disk, const AnsiString& target);

}  // namespace platform
