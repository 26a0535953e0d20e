#include "disk_layers/journal_paths.h"

#include <array>
#include <string>

#include "platform/codepage.h"
#include "platform/disk.h"

namespace platform::journal {

namespace {

// What Folded does with each byte: most are kept as they are.
enum ByteClass : uint8_t { kKeep, kUpper, kSeparator, kLead };

constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int b = 0; b < 256; ++b) {
    if (b >= 'A' && b <= 'Z')
      classes[b] = kUpper;
    else if (b == '\\' || b == '/')
      classes[b] = kSeparator;
    else if (InLeadRange(static_cast<uint8_t>(b)))
      classes[b] = kLead;
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

}  // namespace

AnsiString Folded(const AnsiString& path, size_t* parent_length) {
  AnsiString out(path.size(), '\0');
  // Through raw pointers: a store through the string's own would make the compiler
  // load its data pointer again after each byte.
  const char* in = path.data();
  char* o = out.data();
  const size_t size = path.size();
  size_t n = 0;       // bytes of out in use
  size_t parent = 0;  // where the last name starts in out
  for (size_t i = 0; i < size; ++i) {
    const uint8_t b = static_cast<uint8_t>(in[i]);
    const uint8_t kind = kByteClasses[b];
    if (kind == kKeep) {
      o[n++] = static_cast<char>(b);
    } else if (kind == kUpper) {
      o[n++] = static_cast<char>(b + 32);
    } else if (kind == kLead && i + 1 < size) {
      o[n++] = in[i];
      o[n++] = in[++i];
    } else if (kind == kSeparator) {
      if (n != 0 && o[n - 1] == '\\' && parent == n) continue;
      o[n++] = '\\';
      parent = n;
    } else {
      o[n++] = static_cast<char>(b);  // a lead byte that ends the path
    }
  }
  out.resize(n);
  if (!out.empty() && parent == out.size()) {
    out.pop_back();
    parent = 0;
    for (size_t i = 0; i < out.size(); ++i) {  // the separator before the last name
      if (InLeadRange(static_cast<uint8_t>(out[i])) && i + 1 < out.size())
        ++i;
      else if (out[i] == '\\')
        parent = i + 1;
    }
  }
  if (parent_length) *parent_length = parent == 0 ? 0 : parent - 1;
  return out;
}

bool SplitLast(std::string_view path, std::string_view* parent, std::string_view* name) {
  // Most paths end in a name after a separator that follows no lead byte, so cannot be
  // the second byte of a double-byte character: split at it without reading the path.
  if (!path.empty() && path.back() != '\\' && path.back() != '/') {
    size_t last = path.size() - 1;
    while (last != 0 && path[last] != '\\' && path[last] != '/') --last;
    if ((path[last] == '\\' || path[last] == '/') &&
        (last == 0 || !InLeadRange(static_cast<uint8_t>(path[last - 1])))) {
      *parent = path.substr(0, last + 1);
      *name = path.substr(last + 1);
      return true;
    }
  }
  size_t separator = std::string_view::npos;  // the last one with a name after it
  size_t pending = std::string_view::npos;
  size_t name_start = 0, name_end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const bool lead = InLeadRange(static_cast<uint8_t>(path[i])) && i + 1 < path.size();
    if (!lead && (path[i] == '\\' || path[i] == '/')) {
      pending = i;
      continue;
    }
    if (pending != std::string_view::npos) {
      separator = pending;
      name_start = i;
      pending = std::string_view::npos;
    }
    if (lead) ++i;
    name_end = i + 1;
  }
  if (name_end == 0) return false;
  if (separator == std::string_view::npos) {
    *parent = std::string_view();
    *name = path.substr(0, name_end);
  } else {
    *parent = path.substr(0, separator + 1);
    *name = path.substr(name_start, name_end - name_start);
  }
  return true;
}

bool Within(const AnsiString& path, const AnsiString& folder) {
  if (folder.empty() || path.size() < folder.size()) return false;
  if (!SameCanonicalPath(path.substr(0, folder.size()), folder)) return false;
  if (path.size() == folder.size()) return true;
  const char next = path[folder.size()];
  const char last = folder.back();
  return next == '\\' || next == '/' || last == '\\' || last == '/';
}

}  // namespace platform::journal
