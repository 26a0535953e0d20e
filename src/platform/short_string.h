#pragma once
// Short strings (string[N]): a length byte L (0..N), then N bytes of text, the bytes
// after the text zero. A text longer than N is cut to its first N bytes.
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/ansi_string.h"

namespace platform {

// The first n bytes of s (all of s when it is shorter); no regard to characters.
inline AnsiString CutBytes(std::string_view s, size_t n) {
  return AnsiString(s.substr(0, s.size() < n ? s.size() : n));
}

// Writes s into the N + 1 bytes at field: length byte, text cut to N, zero tail.
inline void PutShortString(uint8_t* field, int capacity, std::string_view s) {
  const size_t n = s.size() < static_cast<size_t>(capacity) ? s.size() : capacity;
  field[0] = static_cast<uint8_t>(n);
  std::memcpy(field + 1, s.data(), n);
  std::memset(field + 1 + n, 0, capacity - n);
}

// Reads a short string stored at field (length byte as stored, up to capacity).
inline AnsiString GetShortString(const uint8_t* field, int capacity) {
  const int n = field[0] < capacity ? field[0] : capacity;
  return AnsiString(reinterpret_cast<const char*>(field + 1), n);
}

}  // namespace platform
