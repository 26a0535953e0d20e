#pragma once
// The second thread of a process-wide queue (the writes behind, the copies and the reads
// ahead): started at the queue's first job and never joined, so that it lives to the end
// of the process. The queue is kept under `mutex`, with `queued` (work for the thread)
// and `finished` (work done) as its conditions. A child made by fork() has no such
// thread: AfterForkInChild makes the lock and the conditions afresh (the parent's
// copies may record the parent's thread), and the child's next job starts its own.
#include <condition_variable>
#include <functional>
#include <mutex>

namespace platform::posix {

class WorkerThread {
 public:
  std::mutex mutex;
  std::condition_variable queued, finished;

  // Called with `mutex` held: whether the thread runs, started here to run `run` when
  // it does not yet. False when no thread can be started; that is not tried again.
  bool Running(const std::function<void()>& run);
  // The fork handlers' parts: before fork(), waits until `idle` holds, then keeps the
  // lock across the fork; after it, the parent lets the lock go and the child starts
  // afresh.
  void BeforeFork(const std::function<bool()>& idle);
  void AfterForkInParent() { mutex.unlock(); }
  void AfterForkInChild();

 private:
  enum class State { kNone, kRunning, kUnavailable } state_ = State::kNone;
};

}  // namespace platform::posix
