#pragma once
// Points the process's standard output or error at a file while the object lives, so a
// platform::StandardStream made meanwhile writes there.
#include <string>

#include "platform/standard_stream.h"

class RedirectedStream {
 public:
  // native_path in UTF-8; the file is opened for appending (created when missing).
  RedirectedStream(platform::StandardStream::Which which, const std::string& native_path);
  ~RedirectedStream();
  RedirectedStream(const RedirectedStream&) = delete;
  RedirectedStream& operator=(const RedirectedStream&) = delete;
  bool ok() const { return ok_; }

 private:
  platform::StandardStream::Which which_;
  long long saved_ = -1;
  bool ok_ = false;
};
