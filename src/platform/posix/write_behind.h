#pragma once
// Writes of lent bytes (DiskFile::WriteAtLent) done by a second thread, so that the
// program goes on with its work while the system copies the bytes into its cache. The
// bytes are written from where they lie: the caller leaves them be until the file's next
// operation, which waits for them (WaitFor).
//
// One thread takes the writes in the order they were queued, so the disk holds at every
// moment what the same writes done in place would have left at some moment: whatever
// else the disk does first waits for the queue (Settle), and nothing overtakes a write.
//
// A queued write that fails stops the queue. The writes queued after it, and those asked
// for until every file concerned has been told, are dropped; each file whose write
// failed or was dropped is owed the error and gets it from its next operation (a
// caller that goes back to the failed file first names it). Until every file owed has
// had it, every other change to the disk is refused with it, so nothing is written
// past the failure; reads go on.
#include <cstdint>
#include <deque>
#include <unordered_map>

#include "platform/posix/worker_thread.h"

namespace platform::posix {

class WriteBehind {
 public:
  // The process's queue. It lives to the end of the process; an exit handler settles it.
  // A child made by fork() starts with an empty queue of its own: the queue is settled
  // before the fork, so both processes see every write made before it.
  static WriteBehind& Shared();

  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Queues the bytes, to be written at `offset` of `fd` from where they are; the caller
  // leaves them be until WaitFor(fd) returns. Returns 0, or the error owed to this file
  // (then nothing is queued). While the queue is stopped the write is dropped and the
  // file owed, and 0 is returned. A write that fails partway is taken back to
  // `take_back_to` bytes when that is not -1 (a write at the end of the file keeps the
  // file's whole records). Without a second thread (it could not be started) the bytes
  // are written at once.
  int Write(int fd, int64_t offset, const void* bytes, int64_t length, int64_t take_back_to);
  // Waits until the queued writes of `fd` are written (or dropped).
  void WaitFor(int fd);
  // Waits for the queued writes; then the error owed to `fd`, taken (once), else when
  // `changes` (the caller is about to write or change the disk) the error that refuses
  // changes, else 0. fd -1 names no file.
  int Settle(int fd, bool changes);
  // Settle before a write of the caller's own bytes, done in place: the error owed to
  // `fd`, else 0 with *drop set when the write is to be dropped (the file is owed then).
  int SettleForWrite(int fd, bool* drop);
  // Whether writes of `fd` may still be queued: a read of it settles first.
  bool Holds(int fd);

 private:
  struct Job {
    int fd;
    int64_t offset;
    const char* bytes;
    int64_t length;
    int64_t take_back_to;
  };
  WriteBehind() = default;
  void Run();
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();
  // The error owed to fd, taken; else with `changes` the refusing error; else 0.
  // Called with worker_.mutex held.
  int OwedLocked(int fd, bool changes);

  WorkerThread worker_;                   // its lock keeps what follows
  std::deque<Job> jobs_;                  // the front one is being written
  int failure_ = 0;                       // refuses changes while files are owed it
  std::unordered_map<int, int> owed_;     // fd -> error
  std::unordered_map<int, int> pending_;  // fd -> queued writes
};

}  // namespace platform::posix
