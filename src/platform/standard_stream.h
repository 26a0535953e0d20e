#pragma once
// Standard output and standard error as the command line writes them. A console gets
// text: on Windows whole lines at a time, converted to UTF-16 for the console, so
// Japanese shows whatever the console's code page. Anything else (a file, a pipe) gets
// the program's bytes unchanged (no "\r" added), in large blocks.
#include <memory>
#include <string>
#include <string_view>

#include "platform/disk.h"

namespace platform {

// What the bytes given to a StandardStream are.
enum class TextEncoding { kUtf8, kCp932 };

class StandardStream {
 public:
  enum Which { kOutput, kError };

  // The stream as the process has it now. Standard error is written out at the end of
  // each Write (its texts are whole messages, a status line drawn in place among them);
  // standard output when its buffer is full, at Flush, and on a console at the end of
  // each Write's whole lines.
  explicit StandardStream(Which which);
  ~StandardStream();  // flushes
  StandardStream(const StandardStream&) = delete;
  StandardStream& operator=(const StandardStream&) = delete;

  // The encoding of what Write is given from now on (UTF-8 unless told).
  void SetEncoding(TextEncoding encoding);
  void Write(std::string_view bytes);
  // Writes out what is held, including a last line without its line end. Returns the
  // first failure of any write so far (0: everything was written).
  OsError Flush();
  // Whether the stream is a console (shown as text rather than passed as bytes).
  bool IsConsole() const;

  class Impl;  // per OS

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
