/*
 * Moves the writing of log texts to a second thread. Add packs each text behind its length into
 * filling_, and a full batch is swapped with handed_, which the thread unpacks into text_ before
 * it calls batch_end_. busy_ says who owns handed_: the thread while it is set, the caller
 * otherwise. A failure in the thread is kept and thrown to the caller at the next wait.
 */
#include "cli/log_behind.h"

#include <cstring>
#include <utility>

LogBehind::LogBehind(std::function<void(std::string_view)> text, std::function<void()> batch_end)
    : text_(std::move(text)), batch_end_(std::move(batch_end)) {
  filling_.reserve(kBatch + 4096);
  handed_.reserve(kBatch + 4096);
  thread_ = std::thread([this] { Run(); });
}

LogBehind::~LogBehind() {
  try {
    Settle();
  } catch (...) {
    // The way out of an error: what the thread failed at goes with it.
  }
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  work_.notify_one();
  thread_.join();
}

void LogBehind::Add(std::string_view text) {
  const auto length = static_cast<uint32_t>(text.size());
  char head[sizeof length];
  std::memcpy(head, &length, sizeof length);
  last_at_ = filling_.size() + sizeof head;
  filling_.append(head, sizeof head);
  filling_.append(text);
  if (filling_.size() >= kBatch) HandOver();
}

void LogBehind::HandOver() {
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
  // Copied before the swap, so that LastText still has the text once its batch is gone.
  last_.assign(filling_, last_at_);
  last_at_ = std::string::npos;
  filling_.swap(handed_);
  filling_.clear();
  busy_ = true;
  lock.unlock();
  work_.notify_one();
}

std::string LogBehind::LastText() const { return last_at_ == std::string::npos ? last_ : filling_.substr(last_at_); }

void LogBehind::Settle() {
  if (!filling_.empty()) HandOver();
  std::unique_lock<std::mutex> lock(mutex_);
  WaitIdle(lock);
}

void LogBehind::WaitIdle(std::unique_lock<std::mutex>& lock) {
  done_.wait(lock, [&] { return !busy_; });
  // Taken out as it is thrown, so one failure is reported once.
  if (failure_) std::rethrow_exception(std::exchange(failure_, nullptr));
}

void LogBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    work_.wait(lock, [&] { return busy_ || stopping_; });
    // A batch still pending when stopping_ is set is written first.
    if (!busy_) return;
    lock.unlock();
    std::exception_ptr failure;
    try {
      for (size_t at = 0; at < handed_.size();) {
        uint32_t length;
        std::memcpy(&length, handed_.data() + at, sizeof length);
        at += sizeof length;
        text_(std::string_view(handed_).substr(at, length));
        at += length;
      }
      batch_end_();
    } catch (...) {
      failure = std::current_exception();
    }
    lock.lock();
    if (failure && !failure_) failure_ = failure;
    busy_ = false;
    done_.notify_all();
  }
}
