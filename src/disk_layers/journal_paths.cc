#include "disk_layers/journal_paths.h"

#include <string>

#include "platform/codepage.h"
#include "platform/disk.h"

namespace platform::journal {

AnsiString Folded(const AnsiString& path, size_t* parent_length) {
  AnsiString out(path.size(), '\0');
  size_t n = 0;       // bytes of out in use
  size_t parent = 0;  // where the last name starts in out
  for (size_t i = 0; i < path.size(); ++i) {
    const uint8_t b = static_cast<uint8_t>(path[i]);
    if (InLeadRange(b) && i + 1 < path.size()) {
      out[n++] = path[i];
      out[n++] = path[++i];
    } else if (b == '\\' || b == '/') {
      if (n != 0 && out[n - 1] == '\\' && parent == n) continue;
      out[n++] = '\\';
      parent = n;
    } else {
      out[n++] = static_cast<char>(b >= 'A' && b <= 'Z' ? b + 32 : b);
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
    const size_t last = path.find_last_of("\\/");
    if (last != std::string_view::npos && (last == 0 || !InLeadRange(static_cast<uint8_t>(path[last - 1])))) {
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
