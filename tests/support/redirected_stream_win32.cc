/*
 * Swaps the process's standard handle for one on the file, and on destruction puts the old handle
 * back and closes the file.
 */
#include <windows.h>

#include "support/redirected_stream.h"

namespace {
DWORD StdId(platform::StandardStream::Which which) {
  return which == platform::StandardStream::kOutput ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}
}  // namespace

RedirectedStream::RedirectedStream(platform::StandardStream::Which which, const std::string& native_path)
    : which_(which) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this size, with one for the terminator,
  // is enough.
  std::wstring wide(native_path.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, native_path.c_str(), -1, wide.data(), static_cast<int>(wide.size()));
  if (n <= 0) return;
  const HANDLE file = CreateFileW(wide.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  saved_ = reinterpret_cast<long long>(GetStdHandle(StdId(which)));
  ok_ = SetStdHandle(StdId(which), file) != 0;
}

RedirectedStream::~RedirectedStream() {
  if (!ok_) return;
  // The file's handle is kept only in the standard slot, so it must be fetched before the old one
  // returns there.
  const HANDLE file = GetStdHandle(StdId(which_));
  SetStdHandle(StdId(which_), reinterpret_cast<HANDLE>(saved_));
  CloseHandle(file);
}
