#pragma once
// Little-endian loads and stores, whatever the host's byte order: on a little-endian host
// a plain copy of the bytes (one move; the compiler's rebuilding of a value from its bytes
// costs far more), elsewhere byte by byte.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace platform {

template <typename Unsigned>
inline Unsigned LoadLe(const uint8_t* p) {
  Unsigned v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    for (size_t i = 0; i < sizeof v; ++i) v = static_cast<Unsigned>(v | Unsigned{p[i]} << (8 * i));
  }
  return v;
}

template <typename Unsigned>
inline void StoreLe(uint8_t* p, Unsigned v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    for (size_t i = 0; i < sizeof v; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
  }
}

inline uint16_t LoadLe16(const uint8_t* p) { return LoadLe<uint16_t>(p); }
inline uint32_t LoadLe32(const uint8_t* p) { return LoadLe<uint32_t>(p); }
inline uint64_t LoadLe64(const uint8_t* p) { return LoadLe<uint64_t>(p); }
inline void StoreLe16(uint8_t* p, uint16_t v) { StoreLe(p, v); }
inline void StoreLe32(uint8_t* p, uint32_t v) { StoreLe(p, v); }
inline void StoreLe64(uint8_t* p, uint64_t v) { StoreLe(p, v); }
// An IEEE double as its 8 little-endian bytes.
inline void StoreDouble(uint8_t* p, double v) { StoreLe64(p, std::bit_cast<uint64_t>(v)); }
inline double LoadDouble(const uint8_t* p) { return std::bit_cast<double>(LoadLe64(p)); }

}  // namespace platform
