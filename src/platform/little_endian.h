#pragma once
// Little-endian loads and stores, whatever the host's byte order: on a little-endian host
// a plain copy of the bytes (one move; the compiler's rebuilding of a value from its bytes
// costs far more), elsewhere byte by byte.
#include <bit>
#include <cstdint>
#include <cstring>

namespace platform {

inline constexpr bool kLittleEndianHost = std::endian::native == std::endian::little;

inline uint16_t LoadLe16(const uint8_t* p) {
  if constexpr (kLittleEndianHost) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}
inline uint32_t LoadLe32(const uint8_t* p) {
  if constexpr (kLittleEndianHost) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
inline uint64_t LoadLe64(const uint8_t* p) {
  if constexpr (kLittleEndianHost) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  }
  return uint64_t{LoadLe32(p)} | uint64_t{LoadLe32(p + 4)} << 32;
}
inline void StoreLe16(uint8_t* p, uint16_t v) {
  if constexpr (kLittleEndianHost) {
    std::memcpy(p, &v, sizeof v);
    return;
  }
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
inline void StoreLe32(uint8_t* p, uint32_t v) {
  if constexpr (kLittleEndianHost) {
    std::memcpy(p, &v, sizeof v);
    return;
  }
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}
inline void StoreLe64(uint8_t* p, uint64_t v) {
  if constexpr (kLittleEndianHost) {
    std::memcpy(p, &v, sizeof v);
    return;
  }
  StoreLe32(p, static_cast<uint32_t>(v));
  StoreLe32(p + 4, static_cast<uint32_t>(v >> 32));
}
// An IEEE double as its 8 little-endian bytes.
inline void StoreDouble(uint8_t* p, double v) { StoreLe64(p, std::bit_cast<uint64_t>(v)); }
inline double LoadDouble(const uint8_t* p) { return std::bit_cast<double>(LoadLe64(p)); }

}  // namespace platform
