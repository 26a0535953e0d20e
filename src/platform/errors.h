#pragma once
// The platform's failures. Each carries its message as code page 932 bytes; what()
// returns those bytes. Conversions never catch them; the click dispatch of ui/ does.
#include <exception>

#include "platform/ansi_string.h"

namespace platform {

class Error : public std::exception {
 public:
  explicit Error(AnsiString message) : message_(std::move(message)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  const AnsiString& Message() const { return message_; }

 private:
  AnsiString message_;
};

// A file operation failed. The message names the file and the reason.
class InOutError : public Error {
 public:
  using Error::Error;
};

// A text did not convert to a number or a date-time; the message is the program's own.
class ConvertError : public Error {
 public:
  using Error::Error;
};

// The operating system's own reason for err, in code page 932 (per OS).
AnsiString OsReason(int err);

// Raises InOutError with "<path>: <the operating system's reason for err>".
[[noreturn]] void ThrowOsError(const AnsiString& path, int err);

// The message ThrowOsError raises, as a text.
AnsiString OsErrorText(const AnsiString& path, int err);

// Raises InOutError with "<path>: <reason>"; reason is the program's own UTF-8 text.
[[noreturn]] void ThrowIoError(const AnsiString& path, const char* reason_utf8);

}  // namespace platform
