#pragma once
// Reads begun ahead (DiskFile::BeginRead) made by a second thread, so that the program
// works on the bytes it holds while the system copies the next ones to it. One thread
// takes the reads in the order they were begun; each is owned by the file that began it,
// which waits for it before its next operation (Wait).
#include <cstdint>
#include <deque>

#include "platform/posix/worker_thread.h"

namespace platform::posix {

// Reads `length` bytes at `offset` of `fd` into `buffer`, fewer only at the end of the
// file; *done gets the count. Returns 0 or the error.
int ReadFully(int fd, void* buffer, int64_t length, int64_t offset, int64_t* done);

class ReadAhead {
 public:
  // One read: what to read, and once finished, what it gave.
  struct Read {
    int fd = -1;
    int64_t offset = 0;
    void* buffer = nullptr;
    int64_t length = 0;
    int64_t done = 0;
    int error = 0;
    bool finished = true;
  };

  // The process's reading thread, started at the first read. It lives to the end of the
  // process. A child made by fork() starts without one: the reads begun are finished
  // before the fork.
  static ReadAhead& Shared();

  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Queues the read, which the caller leaves be (and its buffer) until Wait returns.
  // False when no second thread can make it: then nothing is queued.
  bool Begin(Read* read);
  // Returns once the read is finished.
  void Wait(Read* read);

 private:
  ReadAhead() = default;
  void Run();
  static void BeforeFork();
  static void AfterForkInParent();
  static void AfterForkInChild();

  WorkerThread worker_;  // its lock keeps the queue
  std::deque<Read*> reads_;
};

}  // namespace platform::posix
