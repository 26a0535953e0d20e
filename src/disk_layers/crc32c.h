#pragma once
// CRC-32C (Castagnoli), the checksum of the journal's records and saved bytes.
#include <cstdint>
#include <string_view>

namespace platform {

// The checksum of `bytes` continued from `crc` (0 to start).
uint32_t Crc32c(std::string_view bytes, uint32_t crc = 0);

}  // namespace platform
