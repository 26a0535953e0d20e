#pragma once
// The last few entries found in a big map keyed by text, held by pointer so that the
// next lookup of the same key compares texts instead of hashing. A lookup tends to
// come back to one of a few keys (the folders one file entry uses, in turn). The
// entries must outlive what is held: Clear() whenever the map loses any.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

template <typename Value, size_t kCount = 4>
class RecentKeys {
 public:
  // What was remembered with `key`; nullptr when it is not among the held ones.
  const Value* Find(std::string_view key) const {
    for (const Held& held : held_)
      if (held.key && *held.key == key) return &held.value;
    return nullptr;
  }
  // Holds `key` (an entry's key in the map) with `value`, in place of the oldest.
  void Remember(const std::string& key, const Value& value) {
    held_[next_] = Held{&key, value};
    next_ = (next_ + 1) % kCount;
  }
  void Clear() { held_ = {}; }

 private:
  struct Held {
    const std::string* key = nullptr;
    Value value{};
  };
  std::array<Held, kCount> held_{};
  size_t next_ = 0;
};

}  // namespace platform
