#include "platform/posix/copy_ahead.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <utility>

#include "platform/posix/native_path.h"

namespace platform::posix {
namespace {

// Copies `size` bytes through the kernel (no user-space buffer where it can).
int CopyBytes(int in, int out, off_t size) {
  off_t left = size;
  bool fallback = false;
  while (left > 0) {
    ssize_t n = fallback ? -1 : copy_file_range(in, nullptr, out, nullptr, left, 0);
    if (n < 0 && (fallback || errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      fallback = true;
      n = sendfile(out, in, nullptr, left);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;  // the source shrank meanwhile: what it holds is copied
    left -= n;
  }
  return 0;
}

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `path` is `name` or lies under it, without regard to ASCII case.
bool SameOrUnder(std::string_view path, std::string_view name) {
  if (path.size() < name.size()) return false;
  if (path.size() > name.size() && path[name.size()] != '/') return false;
  for (size_t i = name.size(); i-- > 0;)
    if (Folded(path[i]) != Folded(name[i])) return false;
  return true;
}

}  // namespace

std::string AsciiFolded(std::string_view path) {
  std::string folded(path);
  for (char& c : folded) c = Folded(c);
  return folded;
}

CopyOutcome CopyResolved(const std::string& from, const struct stat& source, const std::string& to, bool want_made) {
  CopyOutcome outcome;
  outcome.to = to;
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) {
    outcome.err = errno;
    return outcome;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    outcome.err = errno;
    ::close(in);
    return outcome;
  }
  outcome.created = true;
  int err = CopyBytes(in, out, source.st_size);
  // The copy keeps the source's modification time, as the original system's copy does.
  if (err == 0) {
    const timespec times[2] = {source.st_atim, source.st_mtim};
    futimens(out, times);
    // Read back: the file system may keep the time more coarsely than it was given.
    if (want_made) outcome.have_made = fstat(out, &outcome.made) == 0;
  }
  ::close(in);
  if (::close(out) != 0 && err == 0) err = errno;
  if (err != 0) {
    ::unlink(to.c_str());
    outcome.removed = true;
    outcome.have_made = false;
  }
  outcome.err = err;
  return outcome;
}

CopyAhead& CopyAhead::Shared() {
  static CopyAhead* const shared = [] {
    auto* copier = new CopyAhead;
    // At exit the copies not handed over are removed; the folders' cache is not kept
    // true then, its tables may be gone.
    std::atexit([] { Shared().Cancel(true); });
    pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild);
    return copier;
  }();
  return *shared;
}

void CopyAhead::BeforeFork() {
  // Both processes start without copies ahead: what was made is taken back first.
  CopyAhead& copier = Shared();
  copier.Cancel();
  copier.worker_.BeforeFork([] { return true; });
}

void CopyAhead::AfterForkInParent() { Shared().worker_.AfterForkInParent(); }

// The child has no copying thread: the copies it asks for it makes itself.
void CopyAhead::AfterForkInChild() { Shared().worker_.AfterForkInChild(); }

void CopyAhead::Start(std::deque<AheadCopy> copies) {
  std::lock_guard<std::mutex> lock(worker_.mutex);
  if (!worker_.Running([this] { Run(); })) return;
  for (AheadCopy& copy : copies) {
    items_.emplace_back();
    items_.back().copy = std::move(copy);
  }
  worker_.queued.notify_one();
}

bool CopyAhead::Take(const AnsiString& source, const AnsiString& target, CopyOutcome* outcome) {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  if (items_.empty()) return false;
  Item& item = items_.front();
  if (item.copy.source != source || item.copy.target != target) {
    lock.unlock();
    return false;
  }
  // While the thread makes this one, the next not begun is made here: two copies on
  // their way at once.
  while (item.state != State::kMade) {
    Item* own = NextWaitingLocked();
    if (!own) {
      worker_.finished.wait(lock, [&] { return item.state == State::kMade; });
      break;
    }
    own->state = State::kMaking;
    lock.unlock();
    CopyOutcome made = CopyResolved(own->copy.from, own->copy.found, own->copy.to, true);
    lock.lock();
    own->outcome = std::move(made);
    own->state = State::kMade;
  }
  *outcome = std::move(item.outcome);
  items_.pop_front();
  worker_.queued.notify_one();  // the window moved on
  return true;
}

bool CopyAhead::Touches(std::string_view native, bool sources) {
  std::lock_guard<std::mutex> lock(worker_.mutex);
  for (const Item& item : items_)
    if (SameOrUnder(native, item.copy.to) || (sources && SameOrUnder(native, item.copy.from))) return true;
  return false;
}

bool CopyAhead::Empty() {
  std::lock_guard<std::mutex> lock(worker_.mutex);
  return items_.empty();
}

CopyAhead::Item* CopyAhead::NextWaitingLocked() {
  const size_t window = std::min(items_.size(), kAhead);
  for (size_t i = 0; i < window; ++i)
    if (items_[i].state == State::kWaiting) return &items_[i];
  return nullptr;
}

void CopyAhead::Cancel(bool at_exit) {
  std::deque<Item> left;
  {
    std::unique_lock<std::mutex> lock(worker_.mutex);
    if (items_.empty()) return;
    // The copy being made is finished first: what it made is known then.
    worker_.finished.wait(lock, [&] { return !making_; });
    left.swap(items_);
  }
  for (const Item& item : left)
    if (item.outcome.created && !item.outcome.removed) {
      (void)::unlink(item.copy.to.c_str());
      if (!at_exit) NoteRemoved(item.copy.to);
    }
}

void CopyAhead::Run() {
  std::unique_lock<std::mutex> lock(worker_.mutex);
  for (;;) {
    Item* next = nullptr;
    worker_.queued.wait(lock, [&] { return (next = NextWaitingLocked()) != nullptr; });
    next->state = State::kMaking;
    making_ = true;
    lock.unlock();
    CopyOutcome outcome = CopyResolved(next->copy.from, next->copy.found, next->copy.to, true);
    lock.lock();
    next->outcome = std::move(outcome);
    next->state = State::kMade;
    making_ = false;
    worker_.finished.notify_all();
  }
}

}  // namespace platform::posix
