#pragma once
// The generated samples the whole-run tests convert from, each named and defined once
// here. Under ctest a fixture test (make_test_samples) writes them into the build tree
// before the tests that need them, and those tests find them through ORVANE_SAMPLES: a
// list of folders, separated as PATH is (":", on Windows ";"). A sample found in none of
// them (a test program run on its own) is generated into a temporary folder of its own.
//
// The tests only read a sample (the home folder is copied before a run writes into
// it); a test that changes a sample's files must work on a copy.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sample_generator.h"
#include "support/temp_dir.h"

namespace test_samples {

enum class Size { kSmall, kLarge };

struct Definition {
  std::string name;
  Size size;
  sample::Options options;  // out is set where it is written
};

// Every sample the tests use.
const std::vector<Definition>& All();

// Writes every sample of that size into <folder>/<name>, each followed by
// <folder>/<name>.summary (sample::Describe), written last: a sample without it is not
// complete. What was there under those names goes first.
void WriteAll(Size size, const std::string& folder);

}  // namespace test_samples

// One sample of test_samples::All(), for a test suite to take once and share.
class TestSample {
 public:
  explicit TestSample(std::string_view name);
  TestSample(const TestSample&) = delete;
  TestSample& operator=(const TestSample&) = delete;

  // A file or folder inside the sample (home, msg, files), as a native path; "" is the
  // sample's folder itself, ending in "/".
  std::string PathOf(std::string_view relative) const { return folder_ + std::string(relative); }
  // What the generator wrote.
  const sample::Summary& Written() const { return written_; }

 private:
  std::unique_ptr<TempDir> own_;  // when generated here
  std::string folder_;
  sample::Summary written_;
};
