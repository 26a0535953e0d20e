#include "platform/posix/write_behind.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>

namespace platform::posix {
namespace {

// Writes the bytes; a failure after some of them were written cuts the file back to
// take_back_to unless that is -1.
int WriteAll(int fd, const char* bytes, int64_t length, int64_t offset, int64_t take_back_to) {
  const int64_t start = offset;
  while (length > 0) {
    const ssize_t n = ::pwrite(fd, bytes, static_cast<size_t>(length), offset);
    if (n > 0) {
      bytes += n;
      length -= n;
      offset += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : ENOSPC;
    if (offset > start && take_back_to >= 0) (void)::ftruncate(fd, take_back_to);
    return err;
  }
  return 0;
}

}  // namespace

WriteBehind& WriteBehind::Shared() {
  // Never destroyed: files closed by other objects' destructors at exit still settle
  // through it. What is queued at exit is written out first.
  static WriteBehind* const shared = [] {
    auto* queue = new WriteBehind;
    std::atexit([] { Shared().Settle(-1, false); });
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return queue;
  }();
  return *shared;
}

void WriteBehind::BeforeFork() {
  WriteBehind& queue = Shared();
  std::unique_lock<std::mutex> lock(queue.mutex_);
  queue.done_.wait(lock, [&] { return queue.jobs_.empty(); });
  lock.release();  // held across the fork
}

void WriteBehind::AfterForkInParent() { Shared().mutex_.unlock(); }

void WriteBehind::AfterForkInChild() {
  // The child has no writing thread; its copies of the lock and the conditions may
  // record the parent's thread, so they are made afresh.
  WriteBehind& queue = Shared();
  new (&queue.mutex_) std::mutex;
  new (&queue.queued_) std::condition_variable;
  new (&queue.done_) std::condition_variable;
  if (queue.thread_ == Thread::kRunning) queue.thread_ = Thread::kNone;
}

int WriteBehind::Write(int fd, int64_t offset, const void* bytes, int64_t length, int64_t take_back_to) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (const int err = OwedLocked(fd, false)) return err;
  if (failure_ != 0) {
    owed_.emplace(fd, failure_);
    return 0;
  }
  if (thread_ == Thread::kNone) {
    try {
      std::thread([this] { Run(); }).detach();
      thread_ = Thread::kRunning;
    } catch (const std::system_error&) {
      thread_ = Thread::kUnavailable;
    }
  }
  if (thread_ == Thread::kUnavailable) {
    lock.unlock();
    return WriteAll(fd, static_cast<const char*>(bytes), length, offset, take_back_to);
  }
  jobs_.push_back(Job{fd, offset, static_cast<const char*>(bytes), length, take_back_to});
  ++pending_[fd];
  lock.unlock();
  queued_.notify_one();
  return 0;
}

void WriteBehind::WaitFor(int fd) {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return pending_.count(fd) == 0; });
}

int WriteBehind::Settle(int fd, bool changes) {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return jobs_.empty(); });
  return OwedLocked(fd, changes);
}

int WriteBehind::SettleForWrite(int fd, bool* drop) {
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [&] { return jobs_.empty(); });
  *drop = false;
  if (const int err = OwedLocked(fd, false)) return err;
  if (failure_ != 0) {
    owed_.emplace(fd, failure_);
    *drop = true;
  }
  return 0;
}

bool WriteBehind::Holds(int fd) {
  const std::lock_guard<std::mutex> lock(mutex_);
  return pending_.count(fd) != 0 || owed_.count(fd) != 0;
}

int WriteBehind::OwedLocked(int fd, bool changes) {
  const auto it = owed_.find(fd);
  if (it == owed_.end()) return changes ? failure_ : 0;
  const int err = it->second;
  owed_.erase(it);
  // Every file told, nothing left to drop: writing may go on.
  if (owed_.empty() && jobs_.empty()) failure_ = 0;
  return err;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    queued_.wait(lock, [&] { return !jobs_.empty(); });
    Job& job = jobs_.front();
    // After a failure the rest of the queue is dropped.
    int err = failure_;
    if (err == 0) {
      lock.unlock();
      err = WriteAll(job.fd, job.bytes, job.length, job.offset, job.take_back_to);
      lock.lock();
      if (err != 0) failure_ = err;
    }
    if (err != 0) owed_.emplace(job.fd, err);
    if (--pending_[job.fd] == 0) pending_.erase(job.fd);
    jobs_.pop_front();
    done_.notify_all();
  }
}

}  // namespace platform::posix
