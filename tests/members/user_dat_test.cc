/*
 * Pins the layout of User.dat byte by byte and the way SaveUserDat writes it. The first test takes
 * one member from IDS.BBS through IDsConv into the table and from there into the file, so it
 * covers the decoding, the cuts and the record layout together. The others fill a MemberTable
 * directly and look at the saving alone: how many slots are written, how the path is formed and
 * which errors come up.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "members/member_fixture.h"
#include "members/member_table.h"
#include "members/user_dat_record.h"
#include "orvane/member_bytes.h"
#include "support/os_texts.h"
#include "support/recording_host.h"

namespace {

using namespace std::string_literals;

// A short string field of `capacity` text bytes: length byte, text, zero tail.
std::string Short(const std::string& text, size_t capacity) {
  // The result is capacity + 1 bytes long, so Short("M0001", 8) gives 05, the five characters and
  // three zeros. The text must not exceed the capacity, or the unsigned subtraction wraps round to
  // a huge length.
  return std::string(1, static_cast<char>(text.size())) + text + std::string(capacity - text.size(), '\0');
}
std::string Zeros(size_t n) { return std::string(n, '\0'); }
// Takes int values because a braced list of char would reject constants such as 0xC8 as narrowing
// where char is signed.
std::string Bytes(std::initializer_list<int> b) {
  std::string s;
  for (int v : b) s += static_cast<char>(v);
  return s;
}

class UserDatTest : public MemberTestBase {};

TEST_F(UserDatTest, OneMemberFieldByField) {
  const std::string address = std::string(59, 'a') + Sj("あい");  // byte 60 starts あ
  const std::string memo = std::string(24, 'm') + Sj("あ");       // bytes 25-26 are あ
  home_.Write("IDS.BBS", IdsBytes({MemberBytes()
                                       .Id("M0001")
                                       .LastLogin(0x26216000)  // 1999-01-01 12:00:00
                                       .LastNews(Dos(2000, 1, 1, 6))
                                       .LastFileNews(Dos(1999, 1, 1))
                                       .Password("PASSWORD123")
                                       .Level(200)
                                       .OtherText("OTHER")
                                       .Memo(memo)
                                       .FlagByte(0, 0x05)
                                       .FlagByte(12, 0x0F)
                                       .SignOn("00/01/01")
                                       .Bell(1)
                                       .Hobby(std::string(80, 'h'))
                                       .Address(address)
                                       .Phone("03-1234-5678")
                                       .Birthday("1224")
                                       .Handle(Sj("ハンドル"))}));
  SourceData source;
  MemberTable table;
  FilterForm filters;
  RecordingHost host;
  IDsConv(source, table, filters.Controls(), host);
  ASSERT_EQ(table.MemberCount, 1);
  // The folder has to exist first, since saving does not create it and would raise.
  home_.MakeDir("PELLUX");
  SaveUserDat(table, home_.Ansi() + "PELLUX/");
  const std::string rec = home_.Read("PELLUX/User.dat");
  ASSERT_EQ(rec.size(), 608u);  // the layout's size, pinned on its own

  // The record spends a whole byte on a flag where IDS.BBS uses a bit: 0x05 in byte 0 gives flags
  // 0 and 2, and 0x0F in byte 12 gives 12 * 8 = 96 to 99.
  std::string flags = Zeros(100);
  for (int k : {0, 2, 96, 97, 98, 99}) flags[k] = 1;
  // Dates are stored as eight-byte doubles counting days, low byte first: 36161.5 is noon on
  // 1999-01-01, in hex 40E1A83000000000, which appears in the file as 00 00 00 00 30 A8 E1 40.
  // Level 200 likewise becomes C8 00 00 00.
  const struct {
    const char* name;
    int offset;
    std::string bytes;
  } kFields[] = {
      {"ID", user::kId, Short("M0001", 8)},
      {"Password cut to 8", user::kPassword, Short("PASSWORD", 8)},
      {"Handle", user::kHandle, Short(Sj("ハンドル"), 14)},
      {"none", 33, Zeros(3)},
      {"Level", user::kLevel, Bytes({0xC8, 0, 0, 0})},
      {"Address cut before a character", user::kAddress, Short(std::string(59, 'a'), 60)},
      {"OtherText", user::kOtherText, Short("OTHER", 30)},
      {"Phone", user::kPhone, Short("03-1234-5678", 20)},
      {"Hobby cut to 60", user::kHobby, Short(std::string(60, 'h'), 60)},
      {"Birthday", user::kBirthday, Short("??1224", 6)},
      {"Preset1", user::kPreset1, Bytes({0x04, 0x88, 0xEA, 0x8C, 0xBE})},
      {"none", 226, Zeros(158)},
      {"PresetZero", user::kPresetZero, Zeros(4)},
      {"LastLogin 36161.5", user::kLastLogin, Bytes({0, 0, 0, 0, 0x30, 0xA8, 0xE1, 0x40})},
      {"LastNews 36526.25", user::kLastNews, Bytes({0, 0, 0, 0, 0xC8, 0xD5, 0xE1, 0x40})},
      {"Memo cut before a character", user::kMemo, Short(std::string(24, 'm'), 25)},
      {"none", 430, Zeros(2)},
      {"SignOn 36526", user::kSignOn, Bytes({0, 0, 0, 0, 0xC0, 0xD5, 0xE1, 0x40})},
      {"PresetFlag", user::kPresetFlag, Bytes({1})},
      {"Flags", user::kFlags, flags},
      {"Preset2", user::kPreset2,
       "\x06"
       "E-MAIL"},
      {"none", 548, Zeros(40)},
      {"LastFileNews 36161", user::kLastFileNews, Bytes({0, 0, 0, 0, 0x20, 0xA8, 0xE1, 0x40})},
      {"TelegramBell", user::kTelegramBell, Bytes({1})},
      {"Preset3", user::kPreset3, "\x0A**********"},
  };
  int next = 0;
  for (const auto& f : kFields) {
    SCOPED_TRACE(f.name);
    // The running offset ties the rows together: ID takes 1 + 8 bytes, so Password must start at
    // 9, and so on up to the record size. A field that moves or changes length stops the test at
    // the first row that no longer fits.
    ASSERT_EQ(f.offset, next) << "the table must cover the record without gaps";
    EXPECT_EQ(Hex(rec.substr(f.offset, f.bytes.size())), Hex(f.bytes));
    next = f.offset + static_cast<int>(f.bytes.size());
  }
  EXPECT_EQ(next, user::kSize);

  // Each cut is noted, the password in its secret form.
  const std::string who = Sj("M0001 ハンドル:");
  EXPECT_EQ(Note("ﾊﾟｽﾜｰﾄﾞ"), who + "\r\n");
  EXPECT_EQ(Note("住所"), who + address + " > " + std::string(59, 'a') + "\r\n");
  EXPECT_EQ(Note("趣味"), who + std::string(80, 'h') + " > " + std::string(60, 'h') + "\r\n");
  EXPECT_EQ(Note("メモ"), who + memo + " > " + std::string(24, 'm') + "\r\n");
}

TEST_F(UserDatTest, WritesTheKeptSlotsInOneFileReplacingTheOldOne) {
  const struct {
    const char* name;
    int count;
  } kCases[] = {{"no member", 0}, {"three members", 3}, {"a full table", 2000}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    MemberTable table;
    // The values run from 1 to 251, so no slot looks like zeroed memory and neighbouring slots
    // differ, which reveals a swapped or shifted record. Slots beyond the count are filled too and
    // must not reach the file.
    for (int i = 0; i < MemberTable::kCapacity; ++i) (*table.UserTable)[i].fill(static_cast<uint8_t>(i % 251 + 1));
    table.MemberCount = c.count;
    // Longer than the 3 * 608 = 1824 bytes of three members, so old bytes left at the end would
    // show in the size.
    home_.Write("User.dat", std::string(5000, 'x'));
    SaveUserDat(table, home_.Ansi());
    const std::string file = home_.Read("User.dat");
    ASSERT_EQ(file.size(), size_t{user::kSize} * c.count);
    for (int i = 0; i < c.count; ++i)
      ASSERT_EQ(file.substr(size_t{user::kSize} * i, user::kSize),
                std::string(user::kSize, static_cast<char>(i % 251 + 1)))
          << i;
  }
}

TEST_F(UserDatTest, FolderTextRunsIntoTheFileName) {
  MemberTable table;
  table.MemberCount = 1;
  // The folder text is joined to "User.dat" as it stands, so without a closing separator "BBS"
  // becomes part of the file name. A caller has to pass the separator itself.
  SaveUserDat(table, home_.Ansi() + "BBS");
  EXPECT_EQ(home_.List(), std::vector<std::string>{"BBSUser.dat"});
  // No slot was filled, so the zeros show that a new table starts out cleared.
  EXPECT_EQ(home_.Read("BBSUser.dat"), Zeros(user::kSize));
}

TEST_F(UserDatTest, AFileThatCannotBeWrittenRaisesNamingIt) {
  const struct {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    const char* folder;
    const char* reason;
  } kCases[] = {
      {"target folder missing", [](const TempDir&) {}, "PELLUX/", os_text::kNoPath},
      {"read-only User.dat",
       [](const TempDir& d) {
         d.Write("User.dat", "old");
         d.SetReadOnly("User.dat");
       },
       "", os_text::kDenied},
      {"a folder in its place", [](const TempDir& d) { d.MakeDir("User.dat"); }, "", os_text::kIsFolder},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir target;
    c.prepare(target);
    MemberTable table;
    table.MemberCount = 2;
    const AnsiString folder = target.Ansi() + c.folder;
    EXPECT_EQ(ErrorOf([&] { SaveUserDat(table, folder); }), folder + "User.dat: " + c.reason);
    // A failed save leaves the member count in the table as it was.
    EXPECT_EQ(table.MemberCount, 2);
  }
}

}  // namespace
