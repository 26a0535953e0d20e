#pragma once
// Hashes texts and views of them alike, so that sets and maps keyed by text are
// searched with a view, without a copy of the key (with std::equal_to<>).
#include <cstddef>
#include <functional>
#include <string_view>

namespace platform {

struct TextHash {
  using is_transparent = void;
  size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

}  // namespace platform
