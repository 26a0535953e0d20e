#pragma once
// A real folder under the system's temporary folder, removed with everything in it when
// the object goes. Paths given to it are relative, UTF-8, "/" between names.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder's own path, UTF-8, ending in "/".
  const std::string& Native() const { return native_; }
  // The folder as a program path (code page 932), ending in "/".
  AnsiString Ansi() const;
  // A file or folder inside, as a native path.
  std::string PathOf(std::string_view relative) const { return native_ + std::string(relative); }

  void Write(std::string_view relative, std::string_view bytes) const;
  void Write(std::string_view relative, const std::vector<uint8_t>& bytes) const;
  void MakeDir(std::string_view relative) const;
  // Makes a file read-only (or writable again) as the system knows it: every write bit
  // cleared on POSIX, the read-only attribute on Windows.
  void SetReadOnly(std::string_view relative, bool read_only = true) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  // Every file and folder below, relative paths, sorted.
  std::vector<std::string> List() const;

 private:
  std::string native_;
};

// As TempDir::SetReadOnly, for any native path (UTF-8).
void SetReadOnlyFile(const std::string& native, bool read_only = true);

// Converts the UTF-8 literal of a test into the program's code page.
AnsiString Sj(std::string_view utf8);
// The bytes of s as hex, "88 EA 8C BE": for readable failure messages.
std::string Hex(std::string_view s);
