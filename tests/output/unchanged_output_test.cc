// Whole runs of the command line over generated sample data, their results pinned as
// digests: the target tree (every path with its size and bytes) and the log. Work on
// how the conversions reach the disk must leave both exactly as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "platform/datetime.h"
#include "platform/process.h"
#include "programs/program_steps.h"
#include "sample_generator.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

// FNV-1a, 64 bits.
uint64_t Digest(std::string_view bytes, uint64_t h = 0xcbf29ce484222325ull) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

std::string Hex(uint64_t v) {
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(v));
  return text;
}

// Every path below root, sorted, with its size and bytes.
uint64_t TreeDigest(const std::string& root) {
  uint64_t h = Digest("");
  for (const auto& [path, bytes] : TreeSnapshot(root)) {
    if (path.starts_with(".orvane2pellux/")) continue;  // the run's journal, not its output
    h = Digest(path, h);
    std::string size(1, '\0');
    size += std::to_string(bytes.size());
    size += '\0';
    h = Digest(size, h);
    h = Digest(bytes, h);
  }
  return h;
}

// Renames every name below root as a copy from old media may hold them: files and
// folders in lower case, the member file as "Ids.bbs".
void LowerCaseNames(const std::string& root) {
  std::vector<fs::path> paths;
  for (const auto& e : fs::recursive_directory_iterator(root)) paths.push_back(e.path());
  // Deepest first, so that a folder is renamed after what it holds.
  std::sort(paths.begin(), paths.end(), [](const fs::path& a, const fs::path& b) { return a.native() > b.native(); });
  for (const fs::path& p : paths) {
    std::string name = p.filename().string();
    if (name == "IDS.BBS") {
      name = "Ids.bbs";
    } else {
      for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (name != p.filename().string()) fs::rename(p, p.parent_path() / name);
  }
}

// Makes every source file read-only (write bits clear), as on a CD-ROM.
void MakeReadOnly(const std::string& root) {
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file())
      fs::permissions(e.path(), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

enum class Source { kAsWritten, kLowerCase, kReadOnly };

struct Case {
  const char* name;
  uint64_t seed;
  bool extended_ids;
  Source source;
  const char* tree;  // digest of the target tree
  const char* log;   // digest of the log, the work folder's path replaced by "<work>/"
};

constexpr Case kCases[] = {
    {"seed 1", 1, false, Source::kAsWritten, "dd3bf5e2f0da59c2", "cea8bdfd2645adf5"},
    {"seed 7, extended member records", 7, true, Source::kAsWritten, "d9df9719cce89199", "ba6a38509a4a6150"},
    {"seed 11", 11, false, Source::kAsWritten, "2ba7f4c3638dda8c", "0256b9063b9cbc1d"},
    {"seed 23, extended member records", 23, true, Source::kAsWritten, "d8179a426449e778", "918e6712751d658c"},
    // Names found without regard to case give the same output as the exact names.
    {"seed 1, names in lower case", 1, false, Source::kLowerCase, "dd3bf5e2f0da59c2", "cea8bdfd2645adf5"},
    {"seed 7, extended member records, names in lower case", 7, true, Source::kLowerCase, "d9df9719cce89199",
     "ba6a38509a4a6150"},
    // Sources are only read: read-only ones give the same output.
    {"seed 7, extended member records, every source file read-only", 7, true, Source::kReadOnly, "d9df9719cce89199",
     "ba6a38509a4a6150"},
};

TEST(UnchangedOutput, TargetTreeAndLogMatchTheirDigests) {
  platform::PrepareProcess();
  const platform::TDateTime now = 45291.5;  // 2023-12-31 12:00:00
  platform::SetNowForTesting(&now);
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir work;
    sample::Options options;
    options.shape = sample::SmallShape();
    options.seed = c.seed;
    options.extended_ids = c.extended_ids;
    options.out = work.PathOf("sample");
    sample::Generate(options);
    if (c.source == Source::kLowerCase) LowerCaseNames(work.PathOf("sample"));
    if (c.source == Source::kReadOnly) MakeReadOnly(work.PathOf("sample"));
    work.MakeDir("target");

    std::vector<std::string> args = {
        "--home",     work.PathOf("sample/home/"), "--target", work.PathOf("target/"),      "--members",
        "--messages", work.PathOf("sample/msg/"),  "--files",  work.PathOf("sample/files/")};
    if (c.extended_ids) args.push_back("--extended-ids");
    std::string out, err;
    const int code = RunCommandLine(
        args, [&out](std::string_view s) { out += s; }, [&err](std::string_view s) { err += s; }, &ProgramSteps::Make);
    // 4: the sample lacks an upload on purpose.
    ASSERT_EQ(code, kExitLeftBehind) << err;
    for (size_t at = out.find(work.Native()); at != std::string::npos; at = out.find(work.Native(), at))
      out.replace(at, work.Native().size(), "<work>/");

    EXPECT_EQ(Hex(TreeDigest(work.PathOf("target"))), c.tree);
    EXPECT_EQ(Hex(Digest(out)), c.log);
    // The run did convert: messages, file entries and copies are in the tree.
    EXPECT_TRUE(work.Exists("target/MES/MES01.IDX"));
    EXPECT_TRUE(work.Exists("target/File/GAME/FILES.IDX"));
    EXPECT_NE(out.find("\nコピーしました。\n"), std::string::npos);
  }
  platform::SetNowForTesting(nullptr);
}

}  // namespace
