#pragma once
// A small deterministic pseudo-random generator (splitmix64) with the few draws the
// sample generator needs. Its output is fixed by the seed alone, on every compiler and
// standard library, so a seed always yields the same sample files.
#include <cstdint>
#include <string_view>
#include <vector>

namespace sample {

class Prng {
 public:
  explicit Prng(uint64_t seed) : state_(seed) {}

  // A generator of its own for one part of the sample (a board, the member file),
  // so that each part stays the same whatever the size of the others.
  static Prng For(uint64_t seed, std::string_view part, int number = 0) {
    uint64_t h = 0xcbf29ce484222325ULL;  // FNV-1a over the part's name
    for (char c : part) h = (h ^ static_cast<uint8_t>(c)) * 0x100000001b3ULL;
    Prng mixer(seed ^ h ^ (static_cast<uint64_t>(number) * 0x9e3779b97f4a7c15ULL));
    return Prng(mixer.Next());
  }

  uint64_t Next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }

  // 0 .. n - 1 (n > 0).
  uint32_t Below(uint32_t n) { return static_cast<uint32_t>(((Next() >> 32) * static_cast<uint64_t>(n)) >> 32); }
  // lo .. hi, both included (lo <= hi).
  int Between(int lo, int hi) { return lo + static_cast<int>(Below(static_cast<uint32_t>(hi - lo + 1))); }
  // True in `percent` cases out of 100.
  bool Percent(int percent) { return static_cast<int>(Below(100)) < percent; }
  // A value in [0, 1).
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(static_cast<uint32_t>(items.size()))];
  }

 private:
  uint64_t state_;
};

}  // namespace sample
