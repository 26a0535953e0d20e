/*
 * Queues writes for one worker thread and carries their failures back to the files concerned.
 * Write pushes a Job and Run takes it from the front, both under the worker's mutex, which Run
 * lets go during the disk write itself. Two maps keyed by descriptor join the two sides: pending_
 * counts unfinished jobs, and owed_ holds an error until OwedLocked hands it over. While failure_
 * is set, both sides drop writes instead of doing them.
 */
#include "platform/posix/write_behind.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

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
    // A return of 0 with bytes left sets no errno, so it counts as a full disk; looping on it
    // might never end. The error is saved here because ftruncate may change errno.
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
  queue.worker_.BeforeFork([&] { return queue.jobs_.empty(); });
}

void WriteBehind::AfterForkInParent() { Shared().worker_.AfterForkInParent(); }

void WriteBehind::AfterForkInChild() { Shared().worker_.AfterForkInChild(); }

int WriteBehind::Write(int fd, int64_t offset, const void* bytes, int64_t length, int64_t take_back_to) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  if (const int err = OwedLocked(fd, false)) return err;
  if (failure_ != 0) {
    owed_.emplace(fd, failure_);
    return 0;
  }
  if (!worker_.Running([this] { Run(); })) {
    // Nothing can be queued ahead of this write, since no job is pushed before a thread has
    // started. Its error goes straight to the caller and leaves failure_ and owed_ alone.
    lock.unlock();
    return WriteAll(fd, static_cast<const char*>(bytes), length, offset, take_back_to);
  }
  jobs_.push_back(Job{fd, offset, static_cast<const char*>(bytes), length, take_back_to});
  ++pending_[fd];
  lock.unlock();
  worker_.queued.notify_one();
  return 0;
}

void WriteBehind::WaitFor(int fd) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  worker_.finished.wait(lock, [&] { return pending_.count(fd) == 0; });
}

int WriteBehind::Settle(int fd, bool changes) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  worker_.finished.wait(lock, [&] { return jobs_.empty(); });
  return OwedLocked(fd, changes);
}

int WriteBehind::SettleForWrite(int fd, bool* drop) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  worker_.finished.wait(lock, [&] { return jobs_.empty(); });
  *drop = false;
  if (const int err = OwedLocked(fd, false)) return err;
  if (failure_ != 0) {
    owed_.emplace(fd, failure_);
    *drop = true;
  }
  return 0;
}

bool WriteBehind::Holds(int fd) {
  const std::lock_guard<std::mutex> lock(worker_.mutex);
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
  std::unique_lock<std::mutex> lock(worker_.mutex);
  for (;;) {
    worker_.queued.wait(lock, [&] { return !jobs_.empty(); });
    // The job stays at the front while it is written, so an empty jobs_ also means no write is
    // under way. Write may push meanwhile: push_back on a deque leaves this reference valid.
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
    // Erased at zero, because WaitFor and Holds only test whether the key exists: with two jobs
    // queued, the first leaves 1 and the file still counts as pending.
    if (--pending_[job.fd] == 0) pending_.erase(job.fd);
    jobs_.pop_front();
    worker_.finished.notify_all();
  }
}

}  // namespace platform::posix
