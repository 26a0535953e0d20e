// make_test_samples small|large FOLDER: writes the test samples of that size
// (support/test_samples.h) into FOLDER, for the tests ctest runs after it.
#include <cstdio>
#include <exception>
#include <string>

#include "support/test_samples.h"

int main(int argc, char** argv) {
  const std::string size = argc == 3 ? argv[1] : "";
  if (size != "small" && size != "large") {
    std::fputs("usage: make_test_samples small|large FOLDER\n", stderr);
    return 2;
  }
  try {
    test_samples::WriteAll(size == "small" ? test_samples::Size::kSmall : test_samples::Size::kLarge, argv[2]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_test_samples: %s\n", e.what());
    return 1;
  }
  return 0;
}
