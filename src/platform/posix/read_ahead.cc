/*
 * Begin queues a caller's Read and wakes the worker, whose Run loop takes the front entry, fills
 * it through ReadFully with the lock released, then marks it finished and wakes the callers in
 * Wait. The queue and the finished flags change only under the worker's mutex.
 */
#include "platform/posix/read_ahead.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {

int ReadFully(int fd, void* buffer, int64_t length, int64_t offset, int64_t* done) {
  *done = 0;
  while (*done < length) {
    const int64_t want = length - *done;
    const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + *done, static_cast<size_t>(want), offset + *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Bytes read before the error stay counted in *done.
      return errno;
    }
    *done += n;
    // A regular file's read comes up short only at its end: no call to learn that again.
    if (n < want) break;
  }
  return 0;
}

ReadAhead& ReadAhead::Shared() {
  // Never deleted, so no destructor runs at exit while the thread still uses the queue.
  static ReadAhead* const shared = [] {
    auto* reader = new ReadAhead;
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return reader;
  }();
  return *shared;
}

void ReadAhead::BeforeFork() {
  ReadAhead& reader = Shared();
  reader.worker_.BeforeFork([&] { return reader.reads_.empty(); });
}

void ReadAhead::AfterForkInParent() { Shared().worker_.AfterForkInParent(); }

void ReadAhead::AfterForkInChild() { Shared().worker_.AfterForkInChild(); }

bool ReadAhead::Begin(Read* read) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  if (!worker_.Running([this] { Run(); })) return false;
  read->finished = false;
  reads_.push_back(read);
  lock.unlock();
  worker_.queued.notify_one();
  return true;
}

void ReadAhead::Wait(Read* read) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  worker_.finished.wait(lock, [&] { return read->finished; });
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  for (;;) {
    worker_.queued.wait(lock, [&] { return !reads_.empty(); });
    Read* read = reads_.front();
    lock.unlock();
    read->error = ReadFully(read->fd, read->buffer, read->length, read->offset, &read->done);
    lock.lock();
    read->finished = true;
    // Removed only after the read is done, so an empty queue also means no read is under way, the
    // condition BeforeFork passes on.
    reads_.pop_front();
    worker_.finished.notify_all();
  }
}

}  // namespace platform::posix
