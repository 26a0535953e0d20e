/*
 * Deletes recorded runs from a target's journal in two stages: a run's folder is first renamed to
 * its undone name, then emptied and removed. ForgetRuns takes the target's lock, clears leftovers
 * of earlier undone runs, drops the oldest runs through DropRun and finally removes the journal
 * root if nothing is left in it. DropRun and RemoveUndoneRuns both end in RemoveRunFolder, so a
 * deletion stopped after the rename is picked up by the next RemoveUndoneRuns.
 */
#include "disk_layers/forget.h"

#include <algorithm>

#include "platform/errors.h"

namespace platform {
namespace {

bool Missing(OsError err) { return err != 0 && KindOf(err) == ErrorKind::kNotFound; }

}  // namespace

void RemoveRunFolder(Disk& disk, const AnsiString& folder, std::vector<JournalProblem>& problems) {
  std::vector<AnsiString> names;
  OsError err = disk.ListFolder(folder, &names);
  if (Missing(err)) return;
  // The records go last: a folder stopped half-way still reads as what it was.
  std::stable_partition(names.begin(), names.end(), [](const AnsiString& n) { return n != journal::kEntriesName; });
  // The first real failure ends the deletions and keeps the folder from being removed; a file that
  // vanished in the meantime counts as deleted.
  for (const AnsiString& name : names)
    if (err == 0) {
      err = disk.DeleteFile(folder + name);
      if (Missing(err)) err = 0;
    }
  if (err == 0) err = disk.RemoveFolder(folder);
  if (err != 0 && !Missing(err))
    problems.push_back(JournalProblem::Of(folder, JournalProblem::Reason::kOsError).Error(err));
}

void DropRun(Disk& disk, const AnsiString& target, const RecordedRun& run, std::vector<JournalProblem>& problems) {
  std::optional<journal::RunName> name = journal::ParseRunFolderName(run.name);
  if (!name) return;
  name->undone = true;
  const AnsiString gone = journal::RunFolderPath(target, journal::RunFolderName(*name));
  if (const OsError err = disk.Rename(journal::RunFolderPath(target, run.name), gone)) {
    problems.push_back(JournalProblem::Of(run.folder, JournalProblem::Reason::kOsError).Error(err));
    return;
  }
  RemoveRunFolder(disk, gone + '\\', problems);
}

AnsiString RemoveUndoneRuns(Disk& disk, const AnsiString& target) {
  std::vector<AnsiString> names;
  if (disk.ListFolder(journal::JournalRoot(target), &names) != 0) return {};
  std::optional<journal::RunName> newest;
  for (const AnsiString& name : names) {
    std::optional<journal::RunName> run = journal::ParseRunFolderName(name);
    if (!run || !run->undone) continue;
    // Problems stay in this local list and are not reported: a folder that could not be removed
    // keeps its undone name and is tried again on the next call.
    std::vector<JournalProblem> problems;
    RemoveRunFolder(disk, journal::RunFolderPath(target, name) + '\\', problems);
    // Clearing the mark makes RunFolderName give back the name the run had before it was undone.
    run->undone = false;
    if (!newest || newest->sequence < run->sequence) newest = run;
  }
  return newest ? journal::RunFolderName(*newest) : AnsiString();
}

void RemoveJournalRootWhenEmpty(Disk& disk, const AnsiString& target) {
  const AnsiString root = journal::JournalRoot(target);
  std::vector<AnsiString> names;
  if (disk.ListFolder(root, &names) == 0 && names.empty()) disk.RemoveFolder(root);
}

ForgetResult ForgetRuns(Disk& disk, const AnsiString& target, int64_t keep) {
  ForgetResult result;
  if (disk.Stat(target).type != PathInfo::Type::kFolder) {
    result.status = ForgetResult::Status::kNoFolder;
    return result;
  }
  std::unique_ptr<FolderLock> lock;
  if (const OsError err = disk.LockFolder(target, &lock); err != 0 && KindOf(err) == ErrorKind::kBusy) {
    result.status = ForgetResult::Status::kBusy;
    return result;
  }
  RemoveUndoneRuns(disk, target);
  const auto folders = RunFolders(disk, target);
  if (folders.empty()) {
    RemoveJournalRootWhenEmpty(disk, target);
    result.status = ForgetResult::Status::kNoRuns;
    return result;
  }
  // With 5 folders and keep 2 the first 3 are dropped; with keep 9 the min gives 5, so 5 - 5 = 0
  // and the subtraction cannot wrap. The loop takes from the front, so it relies on RunFolders
  // listing the oldest run first.
  const size_t forget =
      keep <= 0 ? folders.size() : folders.size() - std::min(folders.size(), static_cast<size_t>(keep));
  for (size_t i = 0; i < forget; ++i) {
    RecordedRun run;
    run.sequence = folders[i].first;
    run.name = folders[i].second;
    run.folder = journal::RunFolderPath(target, run.name) + '\\';
    DropRun(disk, target, run, result.problems);
    ++result.forgotten;
  }
  RemoveJournalRootWhenEmpty(disk, target);
  if (!result.problems.empty()) result.status = ForgetResult::Status::kProblems;
  return result;
}

}  // namespace platform
