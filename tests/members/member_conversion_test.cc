/*
 * Runs IDsConv over an IDS.BBS built from MemberBytes records and checks where its results show:
 * the member table, the log lines and calls that a RecordingHost collects, the note files in the
 * program's folder and, once SaveUserDat has run, User.dat. IDS.BBS is looked up in the folder
 * given to SetProgramFolder, so that folder has to be set before a run. Where a test loops over
 * cases, the table and the filter form carry over from one case to the next, so a run has to start
 * the member count anew. Expected Japanese texts are written in UTF-8 and compared as Shift-JIS
 * bytes.
 */
#include "members/member_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "members/member_fixture.h"
#include "orvane/member_bytes.h"
#include "platform/conversions.h"
#include "support/os_texts.h"
#include "support/record_counter.h"
#include "support/recording_host.h"

namespace {

using namespace std::string_literals;

// Keeps the inputs and outputs of a run as members, so that a test can convert first and then look
// at the table, the log and the target folder separately. The base class has already pointed the
// program's folder at home_, which is where WriteIds puts IDS.BBS.
class IDsConvTest : public MemberTestBase {
 protected:
  void WriteIds(std::initializer_list<MemberBytes> records) { home_.Write("IDS.BBS", IdsBytes(records)); }
  void Run() { IDsConv(source_, table_, filters_.Controls(), host_); }
  // The member step of a run: the conversion, then User.dat in the target folder.
  void RunStep() {
    // An error raised here leaves RunStep before SaveUserDat, so a User.dat from an earlier run
    // keeps its content.
    Run();
    SaveUserDat(table_, target_.Ansi());
  }
  // The ID opens the slot as a length byte followed by its text, so the bytes 02 4D 31 give "M1".
  // The result means something only for a slot below MemberCount.
  std::string SlotId(int slot) const {
    const uint8_t* r = (*table_.UserTable)[slot].data();
    return std::string(reinterpret_cast<const char*>(r + 1), r[0]);
  }

  SourceData source_;
  MemberTable table_;
  FilterForm filters_;
  RecordingHost host_;
  TempDir target_;
};

// Converts a whole list of expected log lines. The inner call needs the leading :: because this
// overload hides the global Sj inside the unnamed namespace.
std::vector<AnsiString> Sj(const std::vector<std::string>& lines) {
  std::vector<AnsiString> out;
  for (const auto& l : lines) out.push_back(::Sj(l));
  return out;
}

TEST_F(IDsConvTest, AKeptMemberLeaves20LogLines) {
  const std::string address = "東京都" + std::string(59, 'a');  // 65 bytes, cut in User.dat
  const std::string memo = "メモ" + std::string(22, 'm');       // 26 bytes, cut in User.dat
  // Flag k is bit k % 8 of byte k / 8: byte 6 with 0x06 sets 6 * 8 + 1 = 49 and 50, one on either
  // side of the break between the two flag rows. The log-in 0x26216000 is a DOS date and time: the
  // high word 0x2621 holds year 1980 + 19, month 1 and day 1, the low word 0x6000 hour 12.
  WriteIds({MemberBytes()
                .Id("M0001")
                .Handle(::Sj("ハンドル"))
                .Memo(::Sj(memo))
                .Hobby(::Sj("囲碁"))
                .Address(::Sj(address))
                .Phone("03-1234-5678")
                .Password("SECRETPW99")
                .Birthday("1224")
                .Level(7)
                .LastLogin(0x26216000)
                .LastNews(Dos(2000, 1, 1))
                .LastFileNews(Dos(2001, 2, 3, 4, 5, 6))
                .SignOn("98/07/06")
                .Bell(1)
                .FlagByte(0, 0x05)    // flags 0 and 2
                .FlagByte(6, 0x06)    // flags 49 and 50
                .FlagByte(12, 0x08),  // flag 99
            MemberBytes().Id("M0002")});
  Run();
  // A kept member takes 14 field lines, then two ruler lines and a row of marks for flags 0 to 49
  // and the same again for flags 50 to 99: 14 + 3 + 3 = 20, twice.
  ASSERT_EQ(host_.lines.size(), 40u);
  const std::vector<AnsiString> first(host_.lines.begin(), host_.lines.begin() + 20);
  // The log shows the memo and the address uncut, unlike User.dat. The password appears as eight
  // asterisks although it has ten characters, and a date whose time is midnight is shown without
  // the time.
  EXPECT_EQ(first, Sj({
                       "ID    =M0001",
                       "HANDLE=ハンドル",
                       "MEMO  =" + memo,
                       "趣味　=囲碁",
                       "住所  =" + address,
                       "電話  =03-1234-5678",
                       "ﾊﾟｽﾜｰﾄﾞ =********",
                       "誕生日  =??1224",
                       "ﾚﾍﾞﾙ    =7",
                       "最終ﾛｸﾞｲﾝ =1999/01/01 12:00:00",
                       "最終NEWS  =2000/01/01",
                       "最終FILENEWS =2001/02/03 4:05:06",
                       "SIGNON =1998/07/06",
                       "電報ベル =鳴らす",
                       "00000000001111111111222222222233333333334444444444",
                       "01234567890123456789012345678901234567890123456789",
                       "*=*" + std::string(46, '=') + "*",
                       "55555555556666666666777777777788888888889999999999",
                       "01234567890123456789012345678901234567890123456789",
                       "*" + std::string(48, '=') + "*",
                   }));
  // The double-byte blank of line 4 and the half-width katakana of line 7, as bytes.
  EXPECT_EQ(Hex(host_.lines[3]), "8E EF 96 A1 81 40 3D 88 CD 8C E9");
  EXPECT_EQ(Hex(host_.lines[6]), "CA DF BD DC B0 C4 DE 20 3D 2A 2A 2A 2A 2A 2A 2A 2A");
  // Only the ID was set for this member, so these lines show how unset fields come out. The
  // password line has the same eight asterisks, and the sign-on date falls back to 1899/12/30,
  // which is day zero of a TDateTime.
  const std::vector<AnsiString> second(host_.lines.begin() + 20, host_.lines.begin() + 34);
  EXPECT_EQ(second, Sj({
                        "ID    =M0002",
                        "HANDLE=",
                        "MEMO  =",
                        "趣味　=",
                        "住所  =",
                        "電話  =",
                        "ﾊﾟｽﾜｰﾄﾞ =********",
                        "誕生日  =??",
                        "ﾚﾍﾞﾙ    =0",
                        "最終ﾛｸﾞｲﾝ =1999/01/01 12:00:00",
                        "最終NEWS  =1999/01/01 12:00:00",
                        "最終FILENEWS =1999/01/01 12:00:00",
                        "SIGNON =1899/12/30",
                        "電報ベル =鳴らさない",
                    }));
  // The flag rows stand at 16 and 19 within a member's 20 lines, so the second member has them at
  // 20 + 16 and 20 + 19.
  EXPECT_EQ(host_.lines[36], std::string(50, '='));
  EXPECT_EQ(host_.lines[39], std::string(50, '='));
  EXPECT_EQ(table_.MemberCount, 2);
  EXPECT_EQ(host_.processed, 2);
}

// Both filters drop only what lies strictly below their limit, so an equal level or log-in is
// kept. A check box decides whether its filter can drop a member. Once a member is dropped, the
// reason names both conditions that hold, even one whose box is off: in "level drop, log-in also
// old" CheckBox5 is off and the date part still appears.
TEST_F(IDsConvTest, FiltersAtTheirBoundaries) {
  // DOS times count in steps of two seconds, so 23:59:58 is the last value before the limit at New
  // Year 1999.
  const uint32_t kOld = Dos(1998, 12, 31, 23, 59, 58);
  const uint32_t kNewYear = Dos(1999, 1, 1);
  const uint32_t kLater = Dos(2000, 1, 1);
  // The two-digit year has to be read as 1999. Read as 2099, it would drop the log-in of "default
  // date text, equal", which must be kept.
  const char* kDefaultDate = "99/01/01 00:00:00";
  const struct {
    const char* name;
    bool check4;
    const char* edit3;
    bool check5;
    const char* edit5;
    uint8_t level;
    uint32_t login;
    // The level part quotes the limit exactly as typed ("05" stays "05"), while the date part
    // quotes the member's own last log-in and not the limit. Both parts end in a space, which is
    // why the expected notes have one before the line end.
    const char* reason;  // nullptr: kept
  } kCases[] = {
      {"level 4 below 5", true, "5", false, kDefaultDate, 4, kLater, "ﾚﾍﾞﾙが5以下 "},
      {"level 5 equal to 5", true, "5", false, kDefaultDate, 5, kLater, nullptr},
      {"level 0", true, "5", false, kDefaultDate, 0, kLater, "ﾚﾍﾞﾙが5以下 "},
      {"number as typed", true, "05", false, kDefaultDate, 4, kLater, "ﾚﾍﾞﾙが05以下 "},
      {"level filter off", false, "5", false, kDefaultDate, 4, kLater, nullptr},
      {"level drop, log-in also old", true, "5", false, "1999/01/01 00:00:00", 4, kOld,
       "ﾚﾍﾞﾙが5以下 1998/12/31 23:59:58以降ｱｸｾｽが無い "},
      {"log-in 2 s before", false, "0", true, "1999/01/01 00:00:00", 9, kOld, "1998/12/31 23:59:58以降ｱｸｾｽが無い "},
      {"log-in equal", false, "0", true, "1999/01/01 00:00:00", 9, kNewYear, nullptr},
      {"default date text is 1999", false, "0", true, kDefaultDate, 9, kOld, "1998/12/31 23:59:58以降ｱｸｾｽが無い "},
      {"default date text, equal", false, "0", true, kDefaultDate, 9, kNewYear, nullptr},
      {"date filter off", false, "0", false, kDefaultDate, 9, kOld, nullptr},
      {"date drop, level part all the same", false, "10", true, kDefaultDate, 3, kOld,
       "ﾚﾍﾞﾙが10以下 1998/12/31 23:59:58以降ｱｸｾｽが無い "},
      {"log-in at midnight shows its date alone", false, "0", true, kDefaultDate, 9, Dos(1998, 12, 31),
       "1998/12/31以降ｱｸｾｽが無い "},
      {"both filters", true, "5", true, kDefaultDate, 4, kOld, "ﾚﾍﾞﾙが5以下 1998/12/31 23:59:58以降ｱｸｾｽが無い "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Notes are appended to their file, so a home shared between cases would still hold the drop
    // notes of the earlier ones.
    TempDir home;
    platform::SetProgramFolder(home.Ansi());
    home.Write("IDS.BBS", IdsBytes({MemberBytes().Id("M0001").Handle("H").Level(c.level).LastLogin(c.login)}));
    filters_.CheckBox4->SetChecked(c.check4);
    filters_.Edit3->SetText(::Sj(c.edit3));
    filters_.CheckBox5->SetChecked(c.check5);
    filters_.Edit5->SetText(::Sj(c.edit5));
    RecordingHost host;
    IDsConv(source_, table_, filters_.Controls(), host);
    EXPECT_EQ(table_.MemberCount, c.reason ? 0 : 1);
    // A dropped member leaves no log lines at all, yet its record still counts in processed.
    EXPECT_EQ(host.lines.size(), c.reason ? 0u : 20u);
    EXPECT_EQ(host.processed, 1);
    const std::string note = home.Exists("削除会員.txt") ? home.Read("削除会員.txt") : "<none>";
    EXPECT_EQ(note, c.reason ? ::Sj("M0001 H:"s + c.reason + "\r\n") : "<none>");
  }
}

// A filter's text is converted only when it is needed: when its own box is checked, or when the
// other filter drops the member and the reason has to test both conditions. So "abc" in Edit3 with
// CheckBox4 off does no harm to a member who is kept, but raises as soon as the date filter drops
// one.
TEST_F(IDsConvTest, FilterTextsThatDoNotConvert) {
  const uint32_t kOld = Dos(1998, 12, 31, 23, 59, 58);
  const uint32_t kLater = Dos(2000, 1, 1);
  const struct {
    const char* name;
    bool check4;
    const char* edit3;
    bool check5;
    const char* edit5;
    uint8_t level;
    uint32_t login;
    const char* error;  // nullptr: the member is kept
  } kCases[] = {
      {"level text, filter on", true, "abc", false, "99/01/01", 9, kLater, "'abc' は数値ではありません"},
      {"empty level text, filter on", true, "", false, "99/01/01", 9, kLater, "'' は数値ではありません"},
      {"level text, filter off, kept", false, "abc", false, "99/01/01", 9, kOld, nullptr},
      {"level text, filter off, dropped by date", false, "abc", true, "99/01/01", 9, kOld,
       "'abc' は数値ではありません"},
      {"date text, filter on", false, "0", true, "xyz", 9, kLater, "'xyz' は日付または時刻ではありません"},
      {"date text, filter off, kept", true, "5", false, "xyz", 9, kLater, nullptr},
      {"date text, filter off, dropped by level", true, "5", false, "xyz", 4, kLater,
       "'xyz' は日付または時刻ではありません"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    platform::SetProgramFolder(home.Ansi());
    home.Write("IDS.BBS", IdsBytes({MemberBytes().Id("M0001").Level(c.level).LastLogin(c.login)}));
    filters_.CheckBox4->SetChecked(c.check4);
    filters_.Edit3->SetText(::Sj(c.edit3));
    filters_.CheckBox5->SetChecked(c.check5);
    filters_.Edit5->SetText(::Sj(c.edit5));
    RecordingHost host;
    EXPECT_EQ(ErrorOf([&] { IDsConv(source_, table_, filters_.Controls(), host); }), c.error ? ::Sj(c.error) : "");
    EXPECT_EQ(table_.MemberCount, c.error ? 0 : 1);
    // The reason is put together before the drop note is written, so a text that fails to convert
    // leaves no note behind, even for a member the other filter had already rejected.
    EXPECT_FALSE(home.Exists("削除会員.txt"));
  }
}

// The operator's controls are disabled during a run, but the conversion reads them anew
// for every member all the same.
TEST_F(IDsConvTest, FiltersAreReadForEveryMember) {
  struct ChangingHost : RecordingHost {
    FilterForm* form = nullptr;
    void ProcessMessages() override {
      // The base call counts this call in processed, so it has to come before the tests on that
      // count. The call follows the filter decision for a record: a change made at count 1 no
      // longer touches M1 and first applies to M2.
      RecordingHost::ProcessMessages();
      if (processed == 1) form->Edit3->SetText("9");
      if (processed == 2) form->CheckBox4->SetChecked(false);
    }
  } host;
  host.form = &filters_;
  WriteIds({MemberBytes().Id("M1").Level(5), MemberBytes().Id("M2").Level(5), MemberBytes().Id("M3").Level(5)});
  filters_.CheckBox4->SetChecked(true);
  filters_.Edit3->SetText("5");
  IDsConv(source_, table_, filters_.Controls(), host);
  // M1 passes at limit 5. The limit then becomes 9 and M2 with level 5 is dropped. With the box
  // cleared after that, M3 is kept and takes slot 1, which M2 did not use up.
  EXPECT_EQ(table_.MemberCount, 2);
  EXPECT_EQ(SlotId(0), "M1");
  EXPECT_EQ(SlotId(1), "M3");
  EXPECT_EQ(Note("削除会員"), ::Sj("M2 :ﾚﾍﾞﾙが9以下 \r\n"));
}

TEST_F(IDsConvTest, DroppedMembersFreeTheirSlotAndAreNoted) {
  // D1 and D2 fill the address, memo and phone that K leaves empty. All three pass through slot 0,
  // so anything not cleared between them would show up in K's record.
  WriteIds({MemberBytes().Id("D1").Handle("LONGHANDLE1234").Level(1).Address(std::string(65, 'x')).Memo("memo1"),
            MemberBytes().Id("D2").Level(2).Phone("0123456789"), MemberBytes().Id("K").Handle("abc").Level(9)});
  filters_.CheckBox4->SetChecked(true);
  filters_.Edit3->SetText("5");
  RunStep();
  ASSERT_EQ(table_.MemberCount, 1);
  const std::string dat = target_.Read("User.dat");
  ASSERT_EQ(dat.size(), 608u);
  // The kept member's texts have zero tails, whatever the dropped members left there.
  EXPECT_EQ(Hex(dat.substr(0, 9)), "01 4B 00 00 00 00 00 00 00");
  EXPECT_EQ(Hex(dat.substr(18, 15)), "03 61 62 63 00 00 00 00 00 00 00 00 00 00 00");
  // Offsets 40, 132 and 404 are the address, phone and memo, sized as a length byte plus 60, 20
  // and 25 bytes of text. Zeros throughout mean an empty text with nothing left of D1 or D2.
  EXPECT_EQ(dat.substr(40, 61), std::string(61, '\0'));
  EXPECT_EQ(dat.substr(132, 21), std::string(21, '\0'));
  EXPECT_EQ(dat.substr(404, 26), std::string(26, '\0'));
  EXPECT_EQ(Note("削除会員"), ::Sj("D1 LONGHANDLE1234:ﾚﾍﾞﾙが5以下 \r\nD2 :ﾚﾍﾞﾙが5以下 \r\n"));
  EXPECT_EQ(Note("住所"), "D1 LONGHANDLE1234:" + std::string(65, 'x') + " > " + std::string(60, 'x') + "\r\n");
  ASSERT_EQ(host_.lines.size(), 20u);
  EXPECT_EQ(host_.lines[0], "ID    =K");
  EXPECT_EQ(host_.processed, 3);
}

// The four cuts come before the drop decision, in the order Password, Address, Hobby,
// Memo: a note file that cannot be written stops the member there.
TEST_F(IDsConvTest, CutsAreNotedInTheirOrderBeforeTheDropNote) {
  const struct {
    const char* blocked;  // the note file with a folder in its place
    std::vector<std::string> written;
  } kCases[] = {
      {"ﾊﾟｽﾜｰﾄﾞ", {}},
      {"住所", {"ﾊﾟｽﾜｰﾄﾞ"}},
      {"趣味", {"ﾊﾟｽﾜｰﾄﾞ", "住所"}},
      {"メモ", {"ﾊﾟｽﾜｰﾄﾞ", "住所", "趣味"}},
      {"削除会員", {"ﾊﾟｽﾜｰﾄﾞ", "住所", "趣味", "メモ"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.blocked);
    TempDir home;
    platform::SetProgramFolder(home.Ansi());
    // The four texts exceed their limits by one byte (9 for 8, 61 for 60 twice, 26 for 25) and
    // level 1 is below 5, so this one record is due for all five notes.
    home.Write("IDS.BBS", IdsBytes({MemberBytes()
                                        .Id("D")
                                        .Level(1)
                                        .Password("123456789")
                                        .Address(std::string(61, 'a'))
                                        .Hobby(std::string(61, 'h'))
                                        .Memo(std::string(26, 'm'))}));
    // A folder under the note's name makes opening the note fail, and the error then names the
    // step at which the member stopped.
    home.MakeDir(std::string(c.blocked) + ".txt");
    filters_.CheckBox4->SetChecked(true);
    filters_.Edit3->SetText("5");
    RecordingHost host;
    EXPECT_EQ(ErrorOf([&] { IDsConv(source_, table_, filters_.Controls(), host); }),
              home.Ansi() + ::Sj(c.blocked) + ".txt: " + os_text::kIsFolder);
    std::vector<std::string> files;
    for (const auto& f : home.List())
      if (f != "IDS.BBS" && f != std::string(c.blocked) + ".txt/") files.push_back(f);
    std::vector<std::string> want;
    for (const auto& w : c.written) want.push_back(w + ".txt");
    // Sorting makes this a comparison of sets. The order of the cuts follows from the cases taken
    // together, as blocking the next note in turn lets exactly one more file appear.
    std::sort(files.begin(), files.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(files, want);
  }
}

// The records after a full table as the run reports them: the record number and the
// ID, "?" for one that could not be decoded.
class BeyondLimit : public RunStatus {
 public:
  // Record numbers start at 0, so the first record after a full table is number 2000.
  void MemberBeyondLimit(int32_t record, const TCurMember* member) override {
    seen.push_back(std::to_string(record) + " " + (member ? member->ID : AnsiString("?")));
  }
  std::vector<std::string> seen;
};

TEST_F(IDsConvTest, TheTableHolds2000Members) {
  const struct {
    int records;
    int kept;
    bool full_line;
    std::vector<std::string> beyond;
  } kCases[] = {{1999, 1999, false, {}}, {2000, 2000, true, {}}, {2001, 2000, true, {"2000 M2000"}}};
  // The message about too many members comes as soon as the table is full: exactly 2000 records
  // already log it, although none is left over.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.records);
    std::string ids;
    for (int i = 0; i < c.records; ++i) {
      const MemberBytes r = MemberBytes().Id("M" + platform::ZeroPad(i, 4));
      ids.append(r.Bytes().begin(), r.Bytes().end());
    }
    home_.Write("IDS.BBS", ids);
    RecordingHost host;
    BeyondLimit beyond;
    host.Listen(beyond);
    RecordCounter counter;
    host.Listen(counter);
    IDsConv(source_, table_, filters_.Controls(), host);
    EXPECT_EQ(table_.MemberCount, c.kept);
    EXPECT_EQ(beyond.seen, c.beyond);
    EXPECT_EQ(host.processed, c.records);  // the records after the table are read too
    // Every record announced once, and each reported as it is read.
    EXPECT_EQ(counter.ahead, std::vector<int64_t>{c.records});
    EXPECT_EQ(counter.done, c.records);
    // 1999 members give 39980 lines, while 2000 give 40000 and the closing message.
    ASSERT_EQ(host.lines.size(), size_t{20} * c.kept + (c.full_line ? 1 : 0));
    EXPECT_EQ(host.lines.back(), c.full_line ? ::Sj("メンバー数を超えました") : std::string(50, '='));
    SaveUserDat(table_, target_.Ansi());
    const std::string dat = target_.Read("User.dat");
    ASSERT_EQ(dat.size(), size_t{608} * c.kept);
    // The last record starts with length byte 5 and its ID: with 2000 kept, the six bytes at 608 *
    // 1999 are 05 and "M1999".
    EXPECT_EQ(dat.substr(size_t{608} * (c.kept - 1), 6), "\x05M" + platform::ZeroPad(c.kept - 1, 4));
  }
}

TEST_F(IDsConvTest, RecordsAfterAFullTableAreCountedAndNothingIsWrittenForThem) {
  std::string ids;
  // The level has to be set here: an unset one is 0, and the limit of 2 would drop these members
  // and leave the table unfilled.
  for (int i = 0; i < 2000; ++i) ids += IdsBytes({MemberBytes().Id("M" + std::to_string(i)).Level(5)});
  // Kept by the filters; dropped by the level filter (no drop note); cut field (no note);
  // and a last record cut short, which cannot be decoded.
  ids += IdsBytes({MemberBytes().Id("AFTER1").Level(5), MemberBytes().Id("LOW").Level(1),
                   MemberBytes().Id("AFTER2").Level(5).Address(std::string(70, 'a'))});
  ids += IdsBytes({MemberBytes().Id("CUT")}).substr(0, 10);
  home_.Write("IDS.BBS", ids);
  filters_.CheckBox4->SetChecked(true);
  filters_.Edit3->SetText("2");
  RecordingHost host;
  BeyondLimit beyond;
  host.Listen(beyond);
  RecordCounter counter;
  host.Listen(counter);
  IDsConv(source_, table_, filters_.Controls(), host);
  EXPECT_EQ(table_.MemberCount, 2000);
  // Record 2001, LOW, is absent because the filters still apply after the table is full. Record
  // 2003 cannot be decoded, yet it is only reported; within the table such a record ends the run
  // with an error.
  EXPECT_EQ(beyond.seen, (std::vector<std::string>{"2000 AFTER1", "2002 AFTER2", "2003 ?"}));
  // The record cut short counts as one; the one the filter drops is reported passed.
  EXPECT_EQ(counter.ahead, std::vector<int64_t>{2004});
  EXPECT_EQ(counter.done, 2004);
  EXPECT_EQ(host.lines.back(), ::Sj("メンバー数を超えました"));
  EXPECT_EQ(Note("削除会員"), "<none>");
  EXPECT_EQ(Note("住所"), "<none>");
}

TEST_F(IDsConvTest, ALastRecordCutShortEndsTheStepBeforeUserDat) {
  std::string ids = IdsBytes({MemberBytes().Id("M0").Address(std::string(61, 'a'))});
  ids += IdsBytes({MemberBytes().Id("M1")}).substr(0, 10);  // its last log-in lies past the end
  home_.Write("IDS.BBS", ids);
  target_.Write("User.dat", "old");
  EXPECT_EQ(ErrorOf([&] { RunStep(); }), ::Sj("日付に変換できない値が渡されました"));
  // What was done for M0 before the error stays: its note, its 20 log lines and its place in the
  // table. Only the saving is skipped.
  EXPECT_EQ(target_.Read("User.dat"), "old");
  EXPECT_EQ(Note("住所"), "M0 :" + std::string(61, 'a') + " > " + std::string(60, 'a') + "\r\n");
  EXPECT_EQ(host_.lines.size(), 20u);
  EXPECT_EQ(table_.MemberCount, 1);
}

TEST_F(IDsConvTest, WithoutIdsBbsUserDatIsEmptyAndAReadOnlyOneIsConverted) {
  // A read-only IDS.BBS (a copy from a CD-ROM) is read like any other.
  const struct {
    const char* name;
    bool present;
    int32_t members;
  } kCases[] = {{"missing", false, 0}, {"read-only", true, 1}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir home, target;
    platform::SetProgramFolder(home.Ansi());
    if (c.present) {
      home.Write("IDS.BBS", IdsBytes({MemberBytes().Id("M0")}));
      home.SetReadOnly("IDS.BBS");
    }
    // Two old records' worth of bytes, 2 * 608 = 1216, so a file that was not cut down to the new
    // size would be noticed.
    target.Write("User.dat", std::string(1216, 'x'));
    table_.MemberCount = 2;  // left by an earlier run
    RecordingHost host;
    // A missing IDS.BBS raises nothing. The run sets the count left in the table back to 0, and
    // the save then produces an empty file.
    IDsConv(source_, table_, filters_.Controls(), host);
    SaveUserDat(table_, target.Ansi());
    EXPECT_EQ(table_.MemberCount, c.members);
    EXPECT_EQ(target.Read("User.dat").size(), 608u * c.members);
    if (c.members > 0) {
      EXPECT_EQ(target.Read("User.dat").substr(0, 3), std::string("\x02M0"));
    }
  }
}

}  // namespace
