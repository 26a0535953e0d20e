/*
 * Keeps the state of one detached thread: the first request moves it from kNone to kRunning or
 * kUnavailable, and only a fork child goes from kRunning back to kNone.
 */
#include "platform/posix/worker_thread.h"

#include <new>
#include <system_error>
#include <thread>

namespace platform::posix {

bool WorkerThread::Running(const std::function<void()>& run) {
  if (state_ == State::kNone) {
    try {
      std::thread(run).detach();
      state_ = State::kRunning;
    } catch (const std::system_error&) {
      state_ = State::kUnavailable;
    }
  }
  return state_ == State::kRunning;
}

void WorkerThread::BeforeFork(const std::function<bool()>& idle) {
  std::unique_lock<std::mutex> lock(mutex);
  finished.wait(lock, idle);
  lock.release();  // held across the fork
}

void WorkerThread::AfterForkInChild() {
  new (&mutex) std::mutex;
  new (&queued) std::condition_variable;
  new (&finished) std::condition_variable;
  // kUnavailable is kept, so such a child writes without a thread too.
  if (state_ == State::kRunning) state_ = State::kNone;
}

}  // namespace platform::posix
