/*
 * Walks the pattern once, copying plain characters and putting values in place of conversions.
 */
#include "platform/message_format.h"

#include <vector>

namespace platform {

std::string FormatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  const std::vector<std::string_view> v(values);
  std::string out;
  out.reserve(pattern.size() + 32);
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A percent sign that ends the pattern has nothing to convert and is copied.
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      out += pattern[i];
      continue;
    }
    size_t j = i + 1;
    if (pattern[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    // An optional position "N$", then the conversion letter.
    bool positional = false;
    size_t index = next;
    size_t k = j;
    size_t position = 0;
    while (k < pattern.size() && pattern[k] >= '0' && pattern[k] <= '9')
      position = position * 10 + (pattern[k++] - '0');
    // Positions count from 1, so "%2$s" reads v[1]; "%0$s" is no position and stays as written.
    if (k > j && k < pattern.size() && pattern[k] == '$' && position > 0) {
      positional = true;
      index = position - 1;
      j = k + 1;
    }
    if (j < pattern.size() && (pattern[j] == 's' || pattern[j] == 'd')) {
      // A conversion without a value writes nothing.
      if (index < v.size()) out += v[index];
      // Positional conversions leave the sequence alone: in "%2$s %s" the second one takes the
      // first value.
      if (!positional) ++next;
      i = j;
    } else {
      out += '%';  // not a conversion: kept as written
    }
  }
  return out;
}

}  // namespace platform
