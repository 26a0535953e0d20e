/*
 * Puts a file in place of descriptor 1 or 2 and restores the saved duplicate on destruction.
 */
#include <fcntl.h>
#include <unistd.h>

#include "support/redirected_stream.h"

RedirectedStream::RedirectedStream(platform::StandardStream::Which which, const std::string& native_path)
    : which_(which) {
  const int target = which == platform::StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  const int fd = open(native_path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  if (fd < 0) return;
  saved_ = dup(target);
  ok_ = saved_ >= 0 && dup2(fd, target) >= 0;
  // The target descriptor now refers to the same open file, so this one is no longer needed.
  close(fd);
}

RedirectedStream::~RedirectedStream() {
  // Still -1 when the open or the dup failed; the target was then never replaced.
  if (saved_ < 0) return;
  const int target = which_ == platform::StandardStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
  dup2(static_cast<int>(saved_), target);
  close(static_cast<int>(saved_));
}
