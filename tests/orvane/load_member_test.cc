/*
 * Tests the lookups of SourceData that turn records of IDS.BBS into member data. Byte builders lay
 * out the file in a temporary folder that is set as the program folder, then a lookup by
 * zero-based index opens, reads and decodes it, and the tests compare CurMember or the returned
 * names. IdsExtra tells the lookup how long the records are, so it has to match the file before
 * the lookup runs. Without a MemberFileHold a lookup leaves the file closed; with one, the open
 * file, its bytes and the decoded members serve later lookups. The clock is pinned because
 * two-digit sign-on years depend on it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "orvane/member_bytes.h"
#include "orvane/source_data.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "support/failing_disk.h"
#include "support/temp_dir.h"

namespace {

using namespace std::string_literals;

// Gives each test an empty program folder and a fresh SourceData. Members are destroyed in reverse
// order, so source_ goes before the folder that holds its file.
class LoadMemberTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(dir_.Ansi());
    // Two-digit years slide with the current year: in 2026, 76-99 are 1976-1999 and
    // 00-75 are 2000-2075.
    platform::TDateTime now;
    // A fatal failure here keeps the test body from running with an unset clock value.
    ASSERT_TRUE(platform::TryEncodeDate(2026, 6, 15, &now));
    platform::SetNowForTesting(&now);
  }
  // Takes back the pinned time, which would otherwise carry over into later tests of the same
  // process.
  void TearDown() override { platform::SetNowForTesting(nullptr); }

  void WriteIds(const std::string& bytes) { dir_.Write("IDS.BBS", bytes); }
  // The message of the conversion error that a lookup raises; empty when none.
  std::string LookupError(int32_t index) {
    try {
      // The found or not found result is dropped, so an empty return also covers an index with no
      // record. Other exception types pass through and fail the test.
      source_.LoadMember(index);
    } catch (const platform::ConvertError& e) {
      return e.Message();
    }
    return "";
  }

  TempDir dir_;
  SourceData source_;
};

TEST_F(LoadMemberTest, ThreeRecordsOf345Bytes) {
  const std::string file = IdsBytes({MemberBytes().Id("M0"), MemberBytes().Id("M1"), MemberBytes().Id("M2")});
  // 3 * 345 = 1035. This checks the builder first, so that a wrong record length is not blamed on
  // the lookup.
  ASSERT_EQ(file.size(), 1035u);
  WriteIds(file);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(source_.LoadMember(i)) << i;
    EXPECT_EQ(source_.CurMember.ID, "M" + std::to_string(i));
  }
  // Record 3 would begin at byte 1035, exactly the end of the file, so there is no byte of it to
  // read.
  EXPECT_FALSE(source_.LoadMember(3));
  EXPECT_EQ(source_.CurMember.ID, "M2");  // unchanged by the failed lookup
  EXPECT_FALSE(source_.IdsFile.IsOpen());
}

// The count is rounded up, so a cut last record counts as one: 700 bytes are 2 * 345 + 10 and give
// 3, while 708 bytes at 354 each divide evenly and give 2. Before a lookup the count is 0.
TEST_F(LoadMemberTest, MemberRecordsCountsTheRecordsTheLookupsRead) {
  // No lookup yet.
  EXPECT_EQ(source_.MemberRecords(), 0);
  const std::string three = IdsBytes({MemberBytes(), MemberBytes(), MemberBytes()});  // 1035 bytes
  const struct {
    const char* name;
    std::string file;
    int32_t extra;
    int64_t records;
  } kCases[] = {
      {"empty", "", 0, 0},
      {"three whole records", three, 0, 3},
      {"a short last record counts", three.substr(0, 700), 0, 3},
      {"the same bytes as extended records", three, 9, 3},  // 1035 = 2 * 354 + 327
      {"extended, whole", three.substr(0, 708), 9, 2},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIds(c.file);
    // Set in every case, as source_ is shared by the loop and would keep the 9 of an earlier case.
    source_.IdsExtra = c.extra;
    // Run for its effect on the count. With the empty file it finds no member, and the count must
    // still become 0.
    source_.LoadMember(0);
    EXPECT_EQ(source_.MemberRecords(), c.records);
  }
}

// An extended record has 9 more bytes, 345 + 9 = 354, and its handle lies 9 bytes further on.
// Record 1 therefore begins at byte 354 and record 2 at 708; a lookup that kept the 345-byte step
// would read the wrong fields.
TEST_F(LoadMemberTest, ExtendedRecordsAre354BytesApart) {
  std::string file = IdsBytes({MemberBytes(9).Id("M0").Handle("H0"), MemberBytes(9).Id("M1").Handle("H1"),
                               MemberBytes(9).Id("M2").Handle("H2").Phone("0123456789")});
  file.resize(1035);  // record 2 (from byte 708) keeps 327 of its 354 bytes
  WriteIds(file);
  source_.IdsExtra = 9;
  ASSERT_TRUE(source_.LoadMember(1));
  EXPECT_EQ(source_.CurMember.ID, "M1");
  EXPECT_EQ(source_.CurMember.Handle, "H1");
  ASSERT_TRUE(source_.LoadMember(2));
  EXPECT_EQ(source_.CurMember.ID, "M2");
  EXPECT_EQ(source_.CurMember.Handle, "");  // its length byte lies past the end
  // The phone text (bytes 320 to 329 of the record) is cut by the end of the file at 327.
  EXPECT_EQ(Hex(source_.CurMember.Phone), Hex("0123456\0\0\0"s));
  // Record 3 would begin at 3 * 354 = 1062, past the 1035 bytes.
  EXPECT_FALSE(source_.LoadMember(3));
  EXPECT_EQ(source_.CurMember.ID, "M2");
}

// One byte past the last whole record is enough to make index 3 exist. The bytes missing after it
// read as zero, so its texts come out empty and its packed log-in date has month 0 and day 0,
// which is no date.
TEST_F(LoadMemberTest, AnExtraByteMakesARecordWhoseZeroDateRaises) {
  const MemberBytes before = MemberBytes().Id("M").Handle("H").Memo("memo").Level(7).Hobby("hobby");
  WriteIds(IdsBytes({before, before, before}) + "\x02");  // 1036 bytes
  ASSERT_TRUE(source_.LoadMember(2));
  // Kept from record 2, to show below that the raising conversion does not store anything in
  // LastLogin.
  const platform::TDateTime login = source_.CurMember.LastLogin;
  EXPECT_EQ(LookupError(3), Sj("日付に変換できない値が渡されました"));
  // Fields are stored in their order until the last log-in raises.
  const TCurMember& m = source_.CurMember;
  // The length byte 2 takes two characters, both from the zero-filled part.
  EXPECT_EQ(Hex(m.ID), "00 00");  // the extra byte is the length byte of the identifier
  EXPECT_EQ(m.Handle, "");
  EXPECT_EQ(m.Level, 0);
  EXPECT_EQ(m.Memo, "");
  EXPECT_EQ(m.Hobby, "");
  EXPECT_EQ(m.SignOn, 0.0);
  EXPECT_EQ(m.Birthday, "??");
  EXPECT_EQ(m.LastLogin, login);
}

// Index -1 is the guest, which needs no record: a file of 0 bytes will do, but a missing file
// gives not found. Success sets the ID and clears the handle, and the other fields checked here
// keep what they held.
TEST_F(LoadMemberTest, GuestNeedsAnOpenableFileOfAnySize) {
  const struct {
    const char* name;
    bool present;
    std::string bytes;
    bool read_only;
    bool found;
  } kCases[] = {
      {"0 bytes", true, "", false, true},
      {"one record", true, IdsBytes({MemberBytes().Id("M0")}), false, true},
      {"no file", false, "", false, false},
      {"read-only file", true, IdsBytes({MemberBytes().Id("M0")}), true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // A folder per case, so that a file or a read-only mark from one case cannot reach the next.
    TempDir dir;
    platform::SetProgramFolder(dir.Ansi());
    if (c.present) dir.Write("IDS.BBS", c.bytes);
    if (c.read_only) {
      dir.SetReadOnly("IDS.BBS");
    }
    SourceData source;
    // Marker values, to tell the fields that the guest lookup sets from those it leaves alone.
    source.CurMember.ID = "BEFORE";
    source.CurMember.Handle = "HANDLE";
    source.CurMember.Memo = "memo";
    source.CurMember.Level = 42;
    EXPECT_EQ(source.LoadMember(-1), c.found);
    EXPECT_EQ(source.CurMember.ID, c.found ? "GUEST" : "BEFORE");
    EXPECT_EQ(source.CurMember.Handle, c.found ? "" : "HANDLE");
    EXPECT_EQ(source.CurMember.Memo, "memo");
    EXPECT_EQ(source.CurMember.Level, 42);
    EXPECT_FALSE(source.IdsFile.IsOpen());
  }
}

TEST_F(LoadMemberTest, ReadOnlyIdsIsReadLikeAnyOther) {
  // A copy from a CD-ROM or a write-protected backup: the lookup only reads.
  WriteIds(IdsBytes({MemberBytes().Id("M0"), MemberBytes().Id("M1")}));
  dir_.SetReadOnly("IDS.BBS");
  ASSERT_TRUE(source_.LoadMember(1));
  EXPECT_EQ(source_.CurMember.ID, "M1");
  EXPECT_FALSE(source_.LoadMember(2));
}

TEST_F(LoadMemberTest, EveryFieldAndItsCut) {
  // 19 characters of two bytes and 80 letters make 118 bytes. The field keeps 80 bytes, that is
  // the 19 characters and 42 letters.
  const std::string hobby = Sj("趣味は読書と散歩と囲碁と将棋とそれから") + std::string(80, 'h');  // 118 bytes
  const std::string address = std::string(64, 'a') + "ZZ";                                        // 66 bytes
  // Both record lengths must give the same member. The handle's offset is passed with the extra
  // bytes added, the password's without.
  for (int extra : {0, 9}) {
    SCOPED_TRACE(extra);
    MemberBytes r(extra);
    // The order matters for the password and the level: the password's stored length reaches into
    // the level byte, so the level is set after it.
    r.Id("ABCDEFGHI")           // 9 bytes, 8 kept
        .LastLogin(0x26216000)  // bytes 00 60 21 26
        .LastNews(Dos(2000, 1, 1, 6))
        .LastFileNews(Dos(2001, 2, 3, 4, 5, 6))
        .Str(ids::kPassword, "PASSWORD123456", 16)  // runs into the level byte; 14 kept
        .Level(200)
        .OtherText("OTHER")
        .Memo("12345678901234567890123456")  // 26 bytes, all kept
        .FlagByte(0, 0x05)
        .FlagByte(12, 0xF0)
        .SignOn("98/07/06")
        .Bell(1)
        .Hobby(hobby)
        .Address(address)
        .Phone("03-1234-5678")
        .Birthday("1224")
        .Str(ids::kHandle + extra, "HANDLE78901234", 20);  // 20 bytes stored, 14 kept
    // A second record, so that the handle's last 6 bytes are file bytes, not the end.
    WriteIds(IdsBytes({r, MemberBytes(extra).Id("NEXTONE")}));
    source_.IdsExtra = extra;
    // Cleared so that the second pass cannot succeed on values left by the first.
    source_.CurMember = TCurMember{};
    ASSERT_TRUE(source_.LoadMember(0));
    const TCurMember& m = source_.CurMember;
    EXPECT_EQ(m.ID, "ABCDEFGH");
    EXPECT_EQ(m.Handle, "HANDLE78901234");
    EXPECT_EQ(m.Password, "PASSWORD123456");
    EXPECT_EQ(m.Level, 200);
    EXPECT_EQ(m.OtherText, "OTHER");
    EXPECT_EQ(m.Memo, "12345678901234567890123456");
    EXPECT_EQ(m.Phone, "03-1234-5678");
    EXPECT_EQ(m.Address, address.substr(0, 65));
    EXPECT_EQ(m.Hobby, hobby.substr(0, 80));
    EXPECT_EQ(platform::DateTimeToStr(m.SignOn), "1998/07/06");
    EXPECT_EQ(m.Birthday, "??1224");
    // Day 36161 is 1999-01-01, counted from 1899-12-30, and .5 is noon.
    EXPECT_EQ(m.LastLogin, 36161.5);  // 1999-01-01 12:00:00
    EXPECT_EQ(platform::DateTimeToStr(m.LastLogin), "1999/01/01 12:00:00");
    EXPECT_EQ(m.LastNews, 36526.25);  // 2000-01-01 06:00:00
    EXPECT_EQ(platform::DateTimeToStr(m.LastFileNews), "2001/02/03 4:05:06");
    // The lowest bit of a flag byte is its first flag, so 0x05 in byte 0 sets flags 0 and 2. The
    // 0xF0 in byte 12 would be flags 100 to 103, which lie past the last flag, 99, and are
    // dropped.
    for (int k = 0; k < 100; ++k) EXPECT_EQ(m.Flags[k], k == 0 || k == 2 ? 1 : 0) << "flag " << k;
    EXPECT_EQ(m.TelegramBell, 1);
  }
}

// Flag number is 8 * byte + bit: 0x80 in byte 1 is flag 15, and 0x0F in byte 12 is flags 96 to 99.
// The bell counts as set for the value 1 alone; 2 and 0xFF read as 0.
TEST_F(LoadMemberTest, BirthdayFlagsAndBell) {
  const struct {
    const char* name;
    MemberBytes record;
    std::string birthday;
    std::string flags;  // flags 0..99, '*' set
    uint8_t bell;
  } kCases[] = {
      {"nothing set", MemberBytes(), "??", std::string(100, '='), 0},
      {"birthday 1224", MemberBytes().Birthday("1224"), "??1224", std::string(100, '='), 0},
      {"birthday 0315", MemberBytes().Birthday("0315"), "??0315", std::string(100, '='), 0},
      {"birthday over 4 bytes", MemberBytes().Birthday("12345"), "??1234", std::string(100, '='), 0},
      {"flag byte 05", MemberBytes().FlagByte(0, 0x05), "??", "*=*" + std::string(97, '='), 0},
      {"flag byte 80 at 110", MemberBytes().FlagByte(1, 0x80), "??", std::string(15, '=') + "*" + std::string(84, '='),
       0},
      {"byte 121 F0", MemberBytes().FlagByte(12, 0xF0), "??", std::string(100, '='), 0},
      {"byte 121 0F", MemberBytes().FlagByte(12, 0x0F), "??", std::string(96, '=') + "****", 0},
      {"bell 1", MemberBytes().Bell(1), "??", std::string(100, '='), 1},
      {"bell 2", MemberBytes().Bell(2), "??", std::string(100, '='), 0},
      {"bell FF", MemberBytes().Bell(0xFF), "??", std::string(100, '='), 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIds(IdsBytes({c.record}));
    ASSERT_TRUE(source_.LoadMember(0));
    EXPECT_EQ(source_.CurMember.Birthday, c.birthday);
    std::string flags;
    // A '?' marks a flag value other than 0 or 1, so such a value fails the comparison instead of
    // passing as set.
    for (uint8_t f : source_.CurMember.Flags) flags += f == 1 ? '*' : f == 0 ? '=' : '?';
    EXPECT_EQ(flags, c.flags);
    EXPECT_EQ(source_.CurMember.TelegramBell, c.bell);
  }
}

// The packed fields have room for values outside the calendar and the clock: four bits hold month
// 13, five hold hour 24, six hold minute 60, and seconds are stored halved, so 60 goes in as 30.
// Each of the three dates is converted, and a bad date part gives a different message from a bad
// time part.
TEST_F(LoadMemberTest, StoredDatesAndTheirErrors) {
  const uint32_t kGood = Dos(1999, 1, 1, 12);
  const struct {
    const char* name;
    uint32_t login, news, file_news;
    const char* want;  // the last log-in as text, or the error text
  } kCases[] = {
      {"bytes 00 60 21 26", 0x26216000, kGood, kGood, "1999/01/01 12:00:00"},
      {"29 February 2000", Dos(2000, 2, 29, 23, 59, 58), kGood, kGood, "2000/02/29 23:59:58"},
      {"zero", 0, kGood, kGood, "日付に変換できない値が渡されました"},
      {"month 13", Dos(1999, 13, 1), kGood, kGood, "日付に変換できない値が渡されました"},
      {"29 February 1999", Dos(1999, 2, 29), kGood, kGood, "日付に変換できない値が渡されました"},
      {"day 0", Dos(1999, 1, 0, 1), kGood, kGood, "日付に変換できない値が渡されました"},
      {"hour 24", Dos(1999, 1, 1, 24), kGood, kGood, "時刻に変換できない値が渡されました"},
      {"last news minute 60", kGood, Dos(1999, 1, 1, 0, 60), kGood, "時刻に変換できない値が渡されました"},
      {"last file news second 60", kGood, kGood, Dos(1999, 1, 1, 0, 0, 60), "時刻に変換できない値が渡されました"},
      {"last file news zero", kGood, kGood, 0, "日付に変換できない値が渡されました"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    WriteIds(IdsBytes({MemberBytes().LastLogin(c.login).LastNews(c.news).LastFileNews(c.file_news)}));
    const std::string error = LookupError(0);
    // One column serves both outcomes: the log-in text if the lookup did not raise, else the
    // message. Sj brings the expected text into the encoding of the messages.
    EXPECT_EQ(error.empty() ? platform::DateTimeToStr(source_.CurMember.LastLogin) : error, Sj(c.want));
  }
}

// The lookup appends " 00:00:00" to the stored text before converting it, which is why the
// messages quote the longer text and why "12:30" fails: it would carry two times. With the clock
// at 2026, 76 becomes 1976 and 75 becomes 2075.
TEST_F(LoadMemberTest, SignOnTextAtMidnight) {
  const struct {
    const char* stored;
    const char* want;  // the sign-on as text, or the error text
  } kCases[] = {
      {"", "1899/12/30"},  // " 00:00:00" alone: the time on day 0
      {"99/01/01", "1999/01/01"},
      {"76/01/01", "1976/01/01"},
      {"75/12/31", "2075/12/31"},
      {"00/02/29", "2000/02/29"},
      {"2001/2/3", "2001/02/03"},
      {"abc", "'abc 00:00:00' は日付または時刻ではありません"},
      {"99/13/01", "'99/13/01 00:00:00' は日付または時刻ではありません"},
      {"12:30", "'12:30 00:00:00' は日付または時刻ではありません"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    WriteIds(IdsBytes({MemberBytes().SignOn(c.stored)}));
    const std::string error = LookupError(0);
    // At midnight the text form is the date alone, so the expected values carry no time.
    EXPECT_EQ(error.empty() ? platform::DateTimeToStr(source_.CurMember.SignOn) : error, Sj(c.want));
  }
}

}  // namespace

namespace {

TEST_F(LoadMemberTest, AHeldMemberFileIsOpenedAndReadOnceForAnyNumberOfLookups) {
  std::string file;
  for (int i = 0; i < 300; ++i) {
    const std::string n = std::to_string(i);
    file += IdsBytes({MemberBytes().Id("M" + n).Handle("H" + n)});
  }
  WriteIds(file);
  // Mixes both ends of the file, the guest, an index just past the end (300) and a repeat (299),
  // in no rising order, so reading forward would not be enough.
  const int32_t kOrder[] = {299, 0, 150, -1, 7, 298, 300, 1, 299};
  std::vector<std::string> plain;
  for (int32_t i : kOrder)
    plain.push_back(source_.LoadMember(i) ? source_.CurMember.ID + "/" + source_.CurMember.Handle : "-");
  {
    SourceData held;
    const MemberFileHold hold(held);
    // Used here as a counter; no failure is requested. It is installed after the plain lookups, so
    // their file operations are not counted.
    FailingDisk counted(platform::CurrentDisk());
    platform::ScopedDisk installed(counted);
    std::vector<std::string> got;
    for (int32_t i : kOrder) got.push_back(held.LoadMember(i) ? held.CurMember.ID + "/" + held.CurMember.Handle : "-");
    EXPECT_EQ(got, plain);
    EXPECT_EQ(counted.Count(), 2);  // one opening, one reading
    EXPECT_TRUE(held.IdsFile.IsOpen());
  }
  // Fixed values, since the comparison of got with plain would also pass if both were wrong in the
  // same way.
  EXPECT_EQ(plain[0], "M299/H299");
  EXPECT_EQ(plain[3], "GUEST/");
  EXPECT_EQ(plain[6], "-");
}

// A failed opening is not remembered during a hold: the next lookup tries again and finds the file
// written in between.
TEST_F(LoadMemberTest, AHeldMemberFileClosesWhenTheHoldGoesAndIsLookedForAgainWhenMissing) {
  SourceData held;
  {
    const MemberFileHold hold(held);
    EXPECT_FALSE(held.LoadMember(0));  // no file yet
    WriteIds(IdsBytes({MemberBytes().Id("M0")}));
    ASSERT_TRUE(held.LoadMember(0));
    EXPECT_EQ(held.CurMember.ID, "M0");
  }
  // The SourceData is still alive here, so it is the end of the hold that closed the file.
  EXPECT_FALSE(held.IdsFile.IsOpen());
}

}  // namespace

namespace {

// Held, members come from the table after their first lookup; a record that fails to
// decode is not kept and raises at every lookup, as unheld; ForgetMembers makes the next
// run read the file again. The lookup of an author's names gives the same outcomes,
// whichever of the two lookups comes first.
TEST_F(LoadMemberTest, AHeldFileDecodesEachMemberOnceAndABadRecordRaisesEveryTime) {
  enum Lookup { kMember, kAuthor };
  // "ID/handle", "none" or the conversion error.
  const auto names_of = [](SourceData& held, Lookup lookup, int32_t index) -> std::string {
    try {
      if (lookup == kMember) {
        const TCurMember* m = held.LookUpMember(index);
        return m ? m->ID + "/" + m->Handle : "none";
      }
      const AuthorNames* a = held.LookUpAuthor(index);
      return a ? std::string(a->ID()) + "/" + std::string(a->Handle()) : "none";
    } catch (const platform::ConvertError& e) {
      return e.Message();
    }
  };
  const std::string bad_date = Sj("'abc 00:00:00' は日付または時刻ではありません");
  // Two orders repeat one lookup and two cross over, so a member first decoded for one lookup is
  // also asked for through the other.
  const std::vector<std::vector<Lookup>> orders = {
      {kMember, kMember}, {kAuthor, kAuthor}, {kMember, kAuthor}, {kAuthor, kMember}};
  for (const auto& order : orders) {
    WriteIds(IdsBytes({MemberBytes().Id("M0").Handle("H0"), MemberBytes().Id("M1").SignOn("abc"),
                       MemberBytes().Id("LONGID12").Handle("HANDLE14BYTES!")}));
    SourceData held;
    const MemberFileHold hold(held);
    for (size_t round = 0; round < order.size(); ++round) {
      SCOPED_TRACE(testing::Message() << "order " << (&order - orders.data()) << ", round " << round);
      const Lookup lookup = order[round];
      EXPECT_EQ(names_of(held, lookup, 0), "M0/H0");
      // Expected in both rounds, and from the author lookup too, although the sign-on date is not
      // among the names it returns.
      EXPECT_EQ(names_of(held, lookup, 1), bad_date);
      // Names that fill their fields, 8 and 14 bytes, must come back uncut from both lookups.
      EXPECT_EQ(names_of(held, lookup, 2), "LONGID12/HANDLE14BYTES!");
      EXPECT_EQ(names_of(held, lookup, -1), "GUEST/");
      EXPECT_EQ(names_of(held, lookup, 3), "none");
    }
    // The file changes between runs: the same size, another member.
    held.IdsFile.Close();
    WriteIds(
        IdsBytes({MemberBytes().Id("N0").Handle("H0"), MemberBytes().Id("M1").SignOn("abc"), MemberBytes().Id("N2")}));
    EXPECT_EQ(names_of(held, order.back(), 0), "M0/H0");  // within the run the table answers
    held.IdsFile.Close();
    // Closing alone is not enough: without this call index 0 would still be answered from the
    // table with M0.
    held.ForgetMembers();
    EXPECT_EQ(names_of(held, order.back(), 0), "N0/H0");
  }
}

// Unheld, each lookup reads the file again and the names follow it.
TEST_F(LoadMemberTest, AnUnheldAuthorLookupReadsTheFileEachTime) {
  WriteIds(IdsBytes({MemberBytes().Id("M0").Handle("H0")}));
  const AuthorNames* a = source_.LookUpAuthor(0);
  // Fatal, because the next line reads through the pointer.
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(a->ID()) + "/" + std::string(a->Handle()), "M0/H0");
  EXPECT_FALSE(source_.IdsFile.IsOpen());
  WriteIds(IdsBytes({MemberBytes().Id("N0").Handle("K0")}));
  // The pointer is taken again from the new lookup, and the names must be those of the rewritten
  // file.
  a = source_.LookUpAuthor(0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(std::string(a->ID()) + "/" + std::string(a->Handle()), "N0/K0");
  EXPECT_EQ(source_.LookUpAuthor(1), nullptr);
}

}  // namespace
