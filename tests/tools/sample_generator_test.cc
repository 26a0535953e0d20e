/*
 * Runs sample::Generate into temporary folders and checks the resulting files instead of the
 * generator's internals. SmallInto gives the tests the same small shape, so 36 members, 5 message
 * boards and 3 file boards are the fixed numbers behind the loops and bounds. Record offsets and
 * sizes come from the orvane constants, and the bytes are read back little-endian. Each test owns
 * its TempDir, so runs share no files; comparing two runs means listing one folder and reading the
 * same names in both.
 */
#include "sample_generator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>

#include "orvane_format.h"
#include "platform/little_endian.h"
#include "support/temp_dir.h"

namespace {

// No bounds check: the caller must know that offset plus the loaded width lies inside s, and s
// must outlive the pointer.
const uint8_t* Bytes(const std::string& s, size_t offset) {
  return reinterpret_cast<const uint8_t*>(s.data()) + offset;
}

// The last name of a listed path ("out/msg/" gives "msg").
std::string LastName(std::string path) {
  // The path must not be empty, as back() needs a character. A path with no slash left comes back
  // whole: rfind gives npos, and npos + 1 wraps to 0.
  if (path.back() == '/') path.pop_back();
  return path.substr(path.rfind('/') + 1);
}

sample::Options SmallInto(const TempDir& dir, uint64_t seed) {
  sample::Options o;
  o.shape = sample::SmallShape();
  o.seed = seed;
  o.out = dir.PathOf("out");
  return o;
}

TEST(SampleGenerator, SameSeedWritesTheSameFilesAndAnotherSeedDifferentOnes) {
  TempDir a, b, c;
  const sample::Summary first = sample::Generate(SmallInto(a, 7));
  sample::Generate(SmallInto(b, 7));
  sample::Generate(SmallInto(c, 8));
  // Asserted before the loop, which reads each name of a from b as well.
  ASSERT_EQ(a.List(), b.List());
  for (const std::string& name : a.List()) {
    // A listed folder ends in a slash and has no bytes to compare.
    if (name.back() == '/') continue;
    SCOPED_TRACE(name);
    EXPECT_EQ(a.Read(name), b.Read(name));
  }
  EXPECT_NE(a.Read("out/home/IDS.BBS"), c.Read("out/home/IDS.BBS"));
  EXPECT_NE(a.Read("out/msg/MESS01.TXT"), c.Read("out/msg/MESS01.TXT"));
  EXPECT_EQ(first.members, 36);
  EXPECT_EQ(first.message_boards, 5);
  EXPECT_EQ(first.file_boards, 3);
}

TEST(SampleGenerator, MemberRecordsHaveTheChosenLengthAndTheSignOnDateAtItsShiftedPlace) {
  // For 36 members the file must be 36 * 345 = 12420 bytes, or 36 * 354 = 12744 with extended ids.
  const struct {
    bool extended;
    size_t record;
  } kCases[] = {{false, 345}, {true, 354}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.record);
    TempDir dir;
    sample::Options o = SmallInto(dir, 1);
    o.extended_ids = c.extended;
    sample::Generate(o);
    const std::string ids = dir.Read("out/home/IDS.BBS");
    ASSERT_EQ(ids.size(), 36 * c.record);
    const size_t sign_on = orvane::ids::kSignOn + (c.extended ? orvane::ids::kExtra : 0);
    for (size_t r = 0; r < 36; ++r) {
      const std::string date = ids.substr(r * c.record + sign_on, 9);
      // The nine bytes are a length of 8 and then eight characters, so the slashes at 3 and 6 part
      // three pairs of characters.
      ASSERT_EQ(date[0], 8) << "record " << r;
      EXPECT_EQ(date[3], '/');
      EXPECT_EQ(date[6], '/');
    }
  }
}

// Authors count from 1 (0 a guest), uploaders from 0; both must name a record of IDS.BBS,
// and each text must start inside MESSnn.TXT after its predecessor's.
TEST(SampleGenerator, MessagesAndFilesReferToExistingMembersAndTexts) {
  TempDir dir;
  sample::Generate(SmallInto(dir, 3));
  for (int board = 1; board <= 5; ++board) {
    SCOPED_TRACE(board);
    const std::string n = std::string(board < 10 ? "0" : "") + std::to_string(board);
    const std::string index = dir.Read("out/msg/MESS" + n + ".BBS");
    const std::string text = dir.Read("out/msg/MESS" + n + ".TXT");
    ASSERT_GT(index.size(), 0u);
    // With whole records only, the loop below cannot read past the end of the index.
    ASSERT_EQ(index.size() % orvane::mess_idx::kSize, 0u);
    // Starting at -1 lets the first text stand at 0, while the strict comparison still rejects two
    // entries with the same position.
    int64_t previous = -1;
    for (size_t p = 0; p < index.size(); p += orvane::mess_idx::kSize) {
      EXPECT_LE(platform::LoadLe16(Bytes(index, p + orvane::mess_idx::kAuthor)), 36);
      // Read as signed, so a position with its top bit set turns negative and fails the comparison
      // with previous.
      const int64_t pos = static_cast<int32_t>(platform::LoadLe32(Bytes(index, p + orvane::mess_idx::kTextPos)));
      EXPECT_GT(pos, previous);
      EXPECT_LE(pos + orvane::mess_txt::kHeaderSize, static_cast<int64_t>(text.size()));
      previous = pos;
    }
  }
  for (int board = 1; board <= 3; ++board) {
    SCOPED_TRACE(board);
    const std::string list = dir.Read("out/files/FILES0" + std::to_string(board) + ".BBS");
    ASSERT_EQ(list.size() % orvane::files_list::kSize, 0u);
    // The cast in the check matters where char is signed: a byte of 200 would read as -56 and pass
    // as below 36.
    for (size_t p = 0; p < list.size(); p += orvane::files_list::kSize)
      EXPECT_LT(static_cast<uint8_t>(list[p + orvane::files_list::kUploader]), 36);
  }
}

TEST(SampleGenerator, MixedCaseWritesTheSameBytesUnderNamesThatDifferOnlyInCase) {
  TempDir plain, mixed;
  sample::Generate(SmallInto(plain, 4));
  sample::Options o = SmallInto(mixed, 4);
  o.mixed_case = true;
  sample::Generate(o);
  // Changes ASCII letters only, so other bytes of a name must match exactly.
  auto upper = [](std::string s) {
    for (char& c : s)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
  };
  // Two plain names that differ only in case would share one key, and the size check below would
  // then fail.
  std::map<std::string, std::string> by_upper;  // the plain set's names
  for (const std::string& name : plain.List()) by_upper[upper(name)] = name;
  ASSERT_EQ(mixed.List().size(), by_upper.size());
  int lower = 0, capitalised = 0;
  for (const std::string& name : mixed.List()) {
    SCOPED_TRACE(name);
    const auto it = by_upper.find(upper(name));
    ASSERT_NE(it, by_upper.end());
    const std::string& original = it->second;
    if (name.back() != '/') {
      EXPECT_EQ(mixed.Read(name), plain.Read(original));
    }
    // Only the last name is judged, so a folder's changed case is not counted again for each entry
    // inside it.
    const std::string last = LastName(name), last_original = LastName(original);
    // The generator's own folders are lower case; names without letters stay.
    if (last_original != upper(last_original) || upper(last) == last) continue;
    EXPECT_NE(last, last_original);
    if (last[0] >= 'a' && last[0] <= 'z') ++lower;
    if (last[0] >= 'A' && last[0] <= 'Z') ++capitalised;
  }
  EXPECT_GT(lower, 10);
  EXPECT_GT(capitalised, 10);
}

TEST(SampleGenerator, TheShareOfLongDescriptionsFollowsTheShape) {
  for (int percent : {0, 100}) {
    SCOPED_TRACE(percent);
    TempDir dir;
    sample::Options o = SmallInto(dir, 2);
    o.shape.description_percent = percent;
    const sample::Summary s = sample::Generate(o);
    int descriptions = 0;
    // Adds 1 for each path that contains the text, else 0. The folder itself, ending in "/MESS/",
    // does not match.
    for (const std::string& name : dir.List()) descriptions += name.find("/MESS/MESS") != std::string::npos;
    if (percent == 0) {
      EXPECT_EQ(descriptions, 0);
      EXPECT_EQ(s.missing_descriptions, s.file_entries);
    } else {
      EXPECT_GT(descriptions, 0);
      EXPECT_EQ(s.missing_descriptions, s.deleted_entries);  // a deleted entry has none
    }
  }
}

TEST(SampleGenerator, RefusesAFolderThatHoldsSomething) {
  TempDir dir;
  dir.Write("out/keep.txt", "mine");
  try {
    sample::Generate(SmallInto(dir, 1));
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), dir.PathOf("out") + ": exists and is not an empty folder; choose a new one");
  }
  // The refusal must come before anything is written: the list holds just what the test put there.
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"out/", "out/keep.txt"}));
}

}  // namespace
