/*
 * Copies the catalogue, checks its header and tables, then indexes the messages by their original
 * text. Keys and translations point into that copy, so a lookup allocates nothing. A pointer from
 * Find holds only until the next Load or the end of the catalogue.
 */
#include "platform/mo_catalogue.h"

#include <cstdint>

namespace platform {
namespace {

constexpr uint32_t kMagic = 0x950412de;

uint32_t Word(std::string_view bytes, size_t at, bool swapped) {
  const auto b = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + i])); };
  return swapped ? (b(0) << 24 | b(1) << 16 | b(2) << 8 | b(3)) : (b(3) << 24 | b(2) << 16 | b(1) << 8 | b(0));
}

}  // namespace

bool MoCatalogue::Load(std::string_view bytes) {
  // Cleared before the bytes are replaced, since the old keys view them.
  messages_.clear();
  bytes_.assign(bytes);
  const std::string_view all(bytes_);
  if (all.size() < 28) return false;
  bool swapped = false;
  if (Word(all, 0, false) != kMagic) {
    swapped = true;
    if (Word(all, 0, true) != kMagic) return false;
  }
  // Widened to 64 bits so that the sums below cannot wrap: a count of 0xFFFFFFFF times 8 still
  // fits.
  const uint64_t count = Word(all, 8, swapped);
  const uint64_t originals = Word(all, 12, swapped);
  const uint64_t translations = Word(all, 16, swapped);
  if (originals + count * 8 > all.size() || translations + count * 8 > all.size()) return false;
  // A string's length and offset; its bytes and the NUL after them lie inside the data.
  auto text = [&](uint64_t entry, std::string_view* out) {
    const uint64_t length = Word(all, entry, swapped);
    const uint64_t offset = Word(all, entry + 4, swapped);
    // With >=, the NUL's own position must lie inside the data; Find's callers rely on it to end
    // the text.
    if (offset + length >= all.size() || all[offset + length] != '\0') return false;
    *out = all.substr(offset, length);
    return true;
  };
  for (uint64_t i = 0; i < count; ++i) {
    std::string_view original, translation;
    if (!text(originals + i * 8, &original) || !text(translations + i * 8, &translation)) {
      messages_.clear();
      return false;
    }
    // The header (empty msgid) and untranslated entries are not messages to show.
    if (original.empty() || translation.empty()) continue;
    // For a repeated original the first translation stays.
    messages_.emplace(original, translation.data());
  }
  return true;
}

const char* MoCatalogue::Find(std::string_view msgid) const {
  const auto it = messages_.find(msgid);
  return it == messages_.end() ? nullptr : it->second;
}

}  // namespace platform
