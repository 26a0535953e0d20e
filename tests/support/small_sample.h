#pragma once
// A small generated sample in a temporary folder of its own, for a test suite to make once
// and share: the sample's home, msg and files folders lie in <folder>/<name>.
#include <string>

#include "sample_generator.h"
#include "support/temp_dir.h"

inline TempDir* NewSmallSample(uint64_t seed, const std::string& name, sample::Summary* written = nullptr) {
  auto* folder = new TempDir;
  sample::Options options;
  options.shape = sample::SmallShape();
  options.seed = seed;
  options.out = folder->Native() + name;
  const sample::Summary summary = sample::Generate(options);
  if (written) *written = summary;
  return folder;
}
