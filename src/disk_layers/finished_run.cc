#include "disk_layers/finished_run.h"

#include "disk_layers/undo.h"

namespace platform {

std::optional<FinishedRun> LastFinishedRun(Disk& disk, const AnsiString& target) {
  const std::optional<RecordedRun> run = NewestFinishedRun(disk, target);
  if (!run || run->undo_begun) return std::nullopt;
  FinishedRun finished{run->sequence, run->StartText(), run->steps, {}};
  for (const AnsiString& step : run->steps) {
    AnsiString source;
    for (const auto& [planned, folder] : run->sources)
      if (planned == step) source = folder;
    finished.sources.push_back(source);
  }
  return finished;
}

}  // namespace platform
