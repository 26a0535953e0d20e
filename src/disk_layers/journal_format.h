#pragma once
// The journal that makes a run undoable, as it lies on the disk. Each run into a target
// folder keeps one folder below the target's ".orvane2pellux\", named by a sequence
// number that orders the runs and the local start time ("000003-20261217-065000"),
// holding:
//   journal    the entries, one a line, each written before the change it guards
//   old-bytes  bytes that the run overwrote inside files that existed before it
//   copy-<n>   whole copies of files that the run replaced or deleted
//
// An entry is a line: a kind word, the kind's numbers (decimal), and for most kinds one
// or two texts last, each written as its byte count, ":" and its bytes (a path may hold
// any byte):
//   created-file P              P did not exist; the run creates it (undo: delete)
//   created-copy P S            P did not exist; the run copies S to it (undo: delete;
//                               P is as the run left it while it matches S in size and
//                               modification time, which the copy keeps)
//   kept P                      P was there after all (another program made it): keep
//   created-folder P            folder P did not exist (undo: remove it when empty)
//   length N P                  P held N bytes; the run appends (undo: cut back to N)
//   old-bytes OFF COUNT AT P    COUNT bytes of P at OFF, kept at AT in old-bytes
//   copy N P                    P as it was, kept in copy-N (undo: put the copy back)
//   removed-folder P            folder P existed (undo: create it)
//   left SIZE MODIFIED P        P as the run left it, written at the run's end
//   step NAME                   a step of the run ended
//   end OUTCOME                 the run ended: finished, failed or interrupted
//   undo                        an undo of this run began
// A line cut short (the process ended while writing it) ends the entries.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace platform::journal {

inline constexpr char kRootName[] = ".orvane2pellux\\";
inline constexpr char kEntriesName[] = "journal";
inline constexpr char kOldBytesName[] = "old-bytes";
inline constexpr char kCopyPrefix[] = "copy-";

enum class Kind {
  kCreatedFile,
  kCreatedCopy,
  kKept,
  kCreatedFolder,
  kLength,
  kOldBytes,
  kCopy,
  kRemovedFolder,
  kLeft,
  kStep,
  kEnd,
  kUndo,
};

struct Entry {
  Kind kind = Kind::kUndo;
  std::vector<int64_t> numbers = {};  // as many as the kind takes
  AnsiString text = {};               // a path, a step's name or an outcome
  AnsiString source = {};             // created-copy: the file copied
};

// How a run ended, as its end entry says; kNone when it has none (it was killed).
enum class Outcome { kNone, kFinished, kFailed, kInterrupted };
const char* OutcomeWord(Outcome outcome);

// The line of an entry, "\n" included.
std::string EncodeEntry(const Entry& entry);
// The entries of a journal's bytes, up to the first line that is cut short or not an
// entry.
std::vector<Entry> DecodeEntries(std::string_view bytes);

// The run folder's name for a sequence number and a local start time.
AnsiString RunFolderName(int64_t sequence, int year, int month, int day, int hour, int minute, int second);
// The sequence number of a run folder's name; 0 when the name is not one.
int64_t SequenceOf(const AnsiString& name);

}  // namespace platform::journal
