#include "platform/posix/read_ahead.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <system_error>
#include <thread>

namespace platform::posix {

int ReadFully(int fd, void* buffer, int64_t length, int64_t offset, int64_t* done) {
  *done = 0;
  while (*done < length) {
    const int64_t want = length - *done;
    const ssize_t n = ::pread(fd, static_cast<char*>(buffer) + *done, static_cast<size_t>(want), offset + *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    *done += n;
    // A regular file's read comes up short only at its end: no call to learn that again.
    if (n < want) break;
  }
  return 0;
}

ReadAhead& ReadAhead::Shared() {
  static ReadAhead* const shared = [] {
    auto* reader = new ReadAhead;
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return reader;
  }();
  return *shared;
}

void ReadAhead::BeforeFork() {
  ReadAhead& reader = Shared();
  std::unique_lock<std::mutex> lock(reader.mutex_);
  reader.finished_.wait(lock, [&] { return reader.reads_.empty(); });
  lock.release();  // held across the fork
}

void ReadAhead::AfterForkInParent() { Shared().mutex_.unlock(); }

void ReadAhead::AfterForkInChild() {
  // The child has no reading thread; its copies of the lock and the conditions may
  // record the parent's, so they are made afresh.
  ReadAhead& reader = Shared();
  new (&reader.mutex_) std::mutex;
  new (&reader.queued_) std::condition_variable;
  new (&reader.finished_) std::condition_variable;
  if (reader.thread_ == Thread::kRunning) reader.thread_ = Thread::kNone;
}

bool ReadAhead::Begin(Read* read) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (thread_ == Thread::kNone) {
    try {
      std::thread([this] { Run(); }).detach();
      thread_ = Thread::kRunning;
    } catch (const std::system_error&) {
      thread_ = Thread::kUnavailable;
    }
  }
  if (thread_ == Thread::kUnavailable) return false;
  read->finished = false;
  reads_.push_back(read);
  lock.unlock();
  queued_.notify_one();
  return true;
}

void ReadAhead::Wait(Read* read) {
  std::unique_lock<std::mutex> lock(mutex_);
  finished_.wait(lock, [&] { return read->finished; });
}

void ReadAhead::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return !reads_.empty(); });
    Read* read = reads_.front();
    lock.unlock();
    read->error = ReadFully(read->fd, read->buffer, read->length, read->offset, &read->done);
    lock.lock();
    read->finished = true;
    reads_.pop_front();
    finished_.notify_all();
  }
}

}  // namespace platform::posix
