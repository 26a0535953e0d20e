#pragma once
// Messages with their values in place, so that a translation can put each value where
// its language wants it: "%s" or "%d" takes the next value, "%2$s" the second, "%%" is
// a percent sign. Values are texts; numbers are written in the C locale.
#include <concepts>
#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values);

namespace format_detail {
inline std::string_view Value(std::string_view text) { return text; }
inline std::string Value(std::integral auto n) { return std::to_string(n); }
}  // namespace format_detail

template <class... Values>
std::string Format(std::string_view pattern, const Values&... values) {
  return FormatText(pattern, {std::string_view(format_detail::Value(values))...});
}

}  // namespace platform
