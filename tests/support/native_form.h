#pragma once
// A path as the platform's own programs write it (on Windows every separator a
// backslash), and a text as it stands inside a JSON string.
#include <string>
#include <string_view>

inline std::string NativeForm(std::string path) {
#ifdef _WIN32
  for (char& c : path)
    if (c == '/') c = '\\';
#endif
  return path;
}

inline std::string InJson(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\' || c == '"') out += '\\';
    out += c;
  }
  return out;
}

// text with every from made to.
inline std::string Replaced(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// text with a folder named in every form a run writes it (as given, as the platform
// writes it, and that inside JSON) made to.
inline std::string FolderReplaced(std::string text, const std::string& folder, std::string_view to) {
  text = Replaced(std::move(text), InJson(NativeForm(folder)), to);
  text = Replaced(std::move(text), NativeForm(folder), to);
  return Replaced(std::move(text), folder, to);
}
