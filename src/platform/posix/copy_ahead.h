#pragma once
// Copies announced together (Disk::AnnounceCopies) made by a second thread while the
// program goes on with the ones before them, so that two copies are on their way at
// once: the system's copy of a file's bytes takes one processor, and the program's own
// work between copies another.
//
// Only within a stable span (stable_folders.h), where nothing but the program changes
// the folders, and only for the copies whose outcome cannot depend on what the program
// does before them: the run of announced copies up to the first whose source is missing
// or no file, whose target exists or has no folder, or whose target an earlier one also
// makes. The disk hands each result over when the program asks for that very copy next
// (Take). Before anything else that could see or change what a copy not yet handed over
// made (Touches), and at the span's end, the copies not handed over are taken back
// (Cancel): the files they made are removed, so the disk is as the same operations done
// one after the other would have left it.
#include <sys/stat.h>

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"
#include "platform/disk.h"
#include "platform/posix/worker_thread.h"

namespace platform::posix {

// What one copy did: its error (0: copied), whether it made the target file and
// whether it removed it again (a failed copy leaves no half behind), and the copy's
// status as made.
struct CopyOutcome {
  std::string to;  // the target as made
  OsError err = 0;
  bool created = false;
  bool removed = false;
  struct stat made {};
  bool have_made = false;
};

// Copies the file `from` (found as `source`) to the new file `to`: the bytes through the
// kernel, the source's times kept. Touches nothing but the two files: no cache.
// The outcome names `to`.
CopyOutcome CopyResolved(const std::string& from, const struct stat& source, const std::string& to, bool want_made);

// The path with ASCII letters in lower case: equal for names that match without regard
// to case.
std::string AsciiFolded(std::string_view path);

// One announced copy, its names as the program gave them and as found on the disk.
struct AheadCopy {
  AnsiString source, target;
  std::string from, to;
  struct stat found {};
};

class CopyAhead {
 public:
  // How many copies the thread may make before the program asks for the first of them.
  static constexpr size_t kAhead = 8;

  // The process's copier. Never destroyed; a child made by fork() starts with no copies
  // ahead and no thread.
  static CopyAhead& Shared();

  CopyAhead(const CopyAhead&) = delete;
  CopyAhead& operator=(const CopyAhead&) = delete;

  // Starts the copies (in order); called with none ahead (the disk takes them back
  // before it resolves new ones). Without a second thread (it could not be started)
  // nothing is copied ahead.
  void Start(std::deque<AheadCopy> copies);
  // When the next copy is source -> target: its outcome (waited for, or made here while
  // the thread makes it), and true; otherwise false, the copies ahead left as they are.
  bool Take(const AnsiString& source, const AnsiString& target, CopyOutcome* outcome);
  // Whether `native` (without regard to ASCII case) is, or lies under, the target of a
  // copy not handed over, or with `sources` its source.
  bool Touches(std::string_view native, bool sources);
  // Takes back every copy not handed over: waits for the one the thread is making,
  // removes the files made and, unless `at_exit`, notes their removal in the folders'
  // cache (at exit its tables may be gone).
  void Cancel(bool at_exit = false);
  bool Empty();

 private:
  enum class State { kWaiting, kMaking, kMade };
  struct Item {
    AheadCopy copy;
    State state = State::kWaiting;
    CopyOutcome outcome;
  };
  CopyAhead() = default;
  void Run();
  // The first copy not begun among the next kAhead; called with worker_.mutex held.
  Item* NextWaitingLocked();
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  WorkerThread worker_;     // its lock keeps what follows
  std::deque<Item> items_;  // the front one is the next to hand over
  bool making_ = false;     // the thread is making a copy
};

}  // namespace platform::posix
