#include "disk_layers/finished_run.h"

#include "disk_layers/undo.h"

namespace platform {
namespace {

bool Finished(const RecordedRun& run) { return run.outcome == journal::Outcome::kFinished && !run.undo_begun; }

FinishedRun Of(const RecordedRun& run) { return {run.sequence, run.StartText(), run.steps, {}}; }

}  // namespace

std::optional<FinishedRun> NewestFinishedRun(Disk& disk, const AnsiString& target) {
  // Most often the newest run is the one: only its journal is read then.
  const std::optional<RecordedRun> latest = LatestRun(disk, target);
  if (!latest) return std::nullopt;
  if (Finished(*latest)) return Of(*latest);
  const std::vector<RecordedRun> runs = ListRuns(disk, target);
  for (auto it = runs.rbegin(); it != runs.rend(); ++it)
    if (Finished(*it)) return Of(*it);
  return std::nullopt;
}

}  // namespace platform
