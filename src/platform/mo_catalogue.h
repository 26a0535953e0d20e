#pragma once
// A compiled message catalogue (a gettext .mo file) read from memory: where the
// platform's own gettext is not there to read it (Windows, where the catalogue is
// built into the program).
#include <string>
#include <string_view>
#include <unordered_map>

namespace platform {

class MoCatalogue {
 public:
  // Reads the catalogue's bytes (either byte order). False, with nothing kept, when
  // they are no well-formed catalogue.
  bool Load(std::string_view bytes);

  // The translation of msgid; nullptr when the catalogue has none (or an empty one).
  const char* Find(std::string_view msgid) const;

  size_t size() const { return messages_.size(); }

 private:
  std::string bytes_;  // a copy, which the views below point into
  std::unordered_map<std::string_view, const char*> messages_;
};

}  // namespace platform
