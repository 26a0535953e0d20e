#pragma once
// The log's texts handed to a second thread, which makes them readable and writes them
// out while the run goes on. The texts are taken in batches, in the order given; whoever
// writes anything else first waits until every text given so far is out (Settle).
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

class LogBehind {
 public:
  // Both run on the second thread: `text` for each text in turn, `batch_end` after the
  // last text of a batch.
  LogBehind(std::function<void(std::string_view)> text, std::function<void()> batch_end);
  // Settles, then stops the thread.
  ~LogBehind();
  LogBehind(const LogBehind&) = delete;
  LogBehind& operator=(const LogBehind&) = delete;

  // An exception of either function is raised again here, or by Settle, on the
  // caller's thread.
  void Add(std::string_view text);
  // Returns once every text added has been through both functions.
  void Settle();
  // The last text added ("" before the first).
  std::string LastText() const;

 private:
  static constexpr size_t kBatch = 64 * 1024;  // bytes of texts handed over at once
  void HandOver();
  // Waits until the thread has no batch; raises what it caught.
  void WaitIdle(std::unique_lock<std::mutex>& lock);
  void Run();

  const std::function<void(std::string_view)> text_;
  const std::function<void()> batch_end_;
  // Texts as their length (four bytes, native order) and their bytes.
  std::string filling_;                 // being added to
  size_t last_at_ = std::string::npos;  // where the last text added lies in filling_
  std::string last_;                    // the last text of the batches handed over
  std::string handed_;                  // the thread's, while busy_
  std::mutex mutex_;
  std::condition_variable work_, done_;
  bool busy_ = false;
  bool stopping_ = false;
  std::exception_ptr failure_;  // thrown on the thread, not raised yet
  std::thread thread_;
};
