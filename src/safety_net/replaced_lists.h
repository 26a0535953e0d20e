#pragma once
// The PELLUX list files a run replaces whole (User.dat, Boards.Dat, FBoards.Dat) that
// existed before it: each is found with its size before the run, and counts as replaced
// once the run creates it anew (seen through the disk, so a dry run counts the same).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/ansi_string.h"

class ReplacedLists {
 public:
  // paths: the list files the run's steps write; those that exist now (found without
  // regard to letter case) are remembered with their size and their name as stored.
  explicit ReplacedLists(const std::vector<AnsiString>& paths);

  // For the disk layer: whether writes to path are to be shown to Written, and each
  // such write (a create shows as an empty write at offset 0).
  bool Watches(const AnsiString& path) const;
  void Written(const AnsiString& path, int64_t offset, int64_t length);

  // The summary's line naming each existing list the run replaced, with its size, and
  // whether a journal keeps the old ones; empty when it replaced none.
  std::string SummaryLine(bool journal_kept) const;

 private:
  struct Existing {
    std::string key;    // Key(path)
    std::string shown;  // UTF-8, the name as stored
    int64_t size = 0;
    bool replaced = false;
  };
  Existing* Find(const AnsiString& path);
  std::vector<Existing> existing_;  // in the order of the run
};
