// The journal's names and fields as the format header gives them: the folders' names
// made and read back, and each record's numbers by name at the places that journals
// already written hold them.
#include "disk_layers/journal_format.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace platform::journal;

TEST(JournalNames, FoldersAreNamedAndReadBackInOnePlace) {
  EXPECT_EQ(JournalRoot("/data/pellux/"), "/data/pellux/.orvane2pellux");
  EXPECT_EQ(JournalRoot("C:\\PELLUX"), "C:\\PELLUX.orvane2pellux");  // glued on, as the run's own files
  EXPECT_EQ(RunFolderPath("/data/pellux/", "000003-20261217-065000"),
            "/data/pellux/.orvane2pellux\\000003-20261217-065000");
  EXPECT_EQ(RunFolderName(3, 2026, 12, 17, 6, 50, 0), "000003-20261217-065000");
  EXPECT_EQ(CopyName(12), "copy-12");

  const struct {
    const char* name;
    std::optional<RunName> parsed;
    int64_t sequence;  // SequenceOf
  } kCases[] = {
      {"000003-20261217-065000", RunName{3, 2026, 12, 17, 6, 50, 0, false}, 3},
      {"000003-20261217-065000-undone", RunName{3, 2026, 12, 17, 6, 50, 0, true}, 0},
      {"999999-19991231-235959", RunName{999999, 1999, 12, 31, 23, 59, 59, false}, 999999},
      {"000000-20261217-065000", std::nullopt, 0},  // no run has the number 0
      {"00003-20261217-065000", std::nullopt, 0},
      {"000003-20261217-0650001", std::nullopt, 0},
      {"000003_20261217-065000", std::nullopt, 0},
      {"00000a-20261217-065000", std::nullopt, 0},
      {"000003-20261217-065000-undo", std::nullopt, 0},
      {"000003-20261217-065000-undonex", std::nullopt, 0},
      {"reserve", std::nullopt, 0},
      {"", std::nullopt, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<RunName> parsed = ParseRunFolderName(c.name);
    ASSERT_EQ(parsed.has_value(), c.parsed.has_value());
    EXPECT_EQ(SequenceOf(c.name), c.sequence);
    if (!parsed) continue;
    EXPECT_EQ(parsed->sequence, c.parsed->sequence);
    EXPECT_EQ(parsed->undone, c.parsed->undone);
    EXPECT_EQ(RunFolderName(*parsed), c.name);  // made back byte for byte
  }
  EXPECT_EQ(StartText(*ParseRunFolderName("000003-20261217-065000")), "2026-12-17 06:50:00");
}

TEST(JournalFields, EachRecordsNumbersLieWhereWrittenJournalsHoldThem) {
  // Lines as journals hold them: each number is found under its name.
  const Decoded d = DecodeEntries(
      EncodeEntry({Kind::kFormat, {2}, {}}) + EncodeEntry({Kind::kLength, {10, 420, 77}, "p"}) +
      EncodeEntry({Kind::kOldBytes, {100, 9, 40, 12345}, "p"}) +
      EncodeEntry({Kind::kCopy, {3, 5000, 678, 436, 88}, "p"}) + EncodeEntry({Kind::kLeft, {13, 99}, "p"}));
  ASSERT_EQ(d.entries.size(), 5u);
  EXPECT_EQ(d.entries[0].numbers[format_record::kVersion], kFormat);
  EXPECT_EQ(d.entries[1].numbers[length_record::kLength], 10);
  EXPECT_EQ(d.entries[1].numbers[length_record::kMode], 420);
  EXPECT_EQ(d.entries[1].numbers[length_record::kTime], 77);
  EXPECT_EQ(d.entries[2].numbers[old_bytes_record::kOffset], 100);
  EXPECT_EQ(d.entries[2].numbers[old_bytes_record::kCount], 9);
  EXPECT_EQ(d.entries[2].numbers[old_bytes_record::kAt], 40);
  EXPECT_EQ(d.entries[2].numbers[old_bytes_record::kCrc], 12345);
  EXPECT_EQ(d.entries[3].numbers[copy_record::kNumber], 3);
  EXPECT_EQ(d.entries[3].numbers[copy_record::kSize], 5000);
  EXPECT_EQ(d.entries[3].numbers[copy_record::kCrc], 678);
  EXPECT_EQ(d.entries[3].numbers[copy_record::kMode], 436);
  EXPECT_EQ(d.entries[3].numbers[copy_record::kTime], 88);
  EXPECT_EQ(d.entries[4].numbers[left_record::kSize], 13);
  EXPECT_EQ(d.entries[4].numbers[left_record::kTime], 99);
  // The bytes of a record, pinned: journals written before must still be read.
  EXPECT_EQ(EncodeEntry({Kind::kOldBytes, {1, 2, 3, 4}, "y"}), "old-bytes 1 2 3 4 1:y a9ca6a9e\n");
  // A record given fewer numbers than its kind takes is refused, not written short.
  std::string out;
  EXPECT_THROW(AppendEntry(out, Kind::kCopy, {1, 2}, "p"), std::out_of_range);
}

}  // namespace
