// The record readers on records built byte by byte from the layout headers: each
// field's name, type and value, the extended member layout, the kinds by name.
#include "record_readers/record_fields.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

#include "members/user_dat_record.h"
#include "orvane/ids_record.h"
#include "orvane/mess_record.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"
#include "record_readers/record_kind.h"
#include "record_readers/record_reader.h"
#include "support/temp_dir.h"

using namespace record_readers;

namespace {

// Returns a reference into the caller's vector, which must outlive its use. A temporary vector is
// fine within a single expression.
const Field& Named(const std::vector<Field>& fields, const std::string& name) {
  for (const Field& f : fields)
    if (name == f.name) return f;
  // A missing name fails the test without stopping it, so there must be something to refer to: an
  // empty Field that lives on.
  static const Field kNone;
  ADD_FAILURE() << "no field " << name;
  return kNone;
}

std::vector<std::string> Names(const std::vector<Field>& fields) {
  std::vector<std::string> names;
  for (const Field& f : fields) names.push_back(f.name);
  return names;
}

TEST(KindOfFileName, TellsEveryKindCaseBlindWithAnyTwoDigits) {
  // The folder may be written with either separator and is ignored. The number must be exactly two
  // digits, 00 and 99 included: one digit, three digits or letters give no kind, and neither does
  // another ending.
  const struct {
    const char* name;
    std::optional<RecordKind> kind;
  } kCases[] = {
      {"IDS.BBS", RecordKind::kIds},
      {"/data/orvane/ids.bbs", RecordKind::kIds},
      {"C:\\ORVANE\\Ids.Bbs", RecordKind::kIds},
      {"BOARDS.CFG", RecordKind::kBoardsCfg},
      {"mess07.bbs", RecordKind::kMess},
      {"MESS99.BBS", RecordKind::kMess},
      {"MESS00.BBS", RecordKind::kMess},
      {"FBOARDS.CFG", RecordKind::kFboardsCfg},
      {"FILES01.BBS", RecordKind::kFilesBbs},
      {"user.DAT", RecordKind::kUserDat},
      {"Boards.Dat", RecordKind::kBoardsDat},
      {"fboards.dat", RecordKind::kFboardsDat},
      {"MES/MES12.IDX", RecordKind::kMesIdx},
      {"File/GAME/files.idx", RecordKind::kFilesIdx},
      {"MESS7.BBS", std::nullopt},
      {"MESS100.BBS", std::nullopt},
      {"MESSxy.BBS", std::nullopt},
      {"MESS07.TXT", std::nullopt},
      {"IDS.BBS.bak", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(KindOfFileName(c.name), c.kind);
  }
}

TEST(KindOfFormat, TakesTheKindsNamesWithNnAndFileNames) {
  EXPECT_EQ(KindOfFormat("MESSnn.BBS"), RecordKind::kMess);
  EXPECT_EQ(KindOfFormat("messNN.bbs"), RecordKind::kMess);
  EXPECT_EQ(KindOfFormat("mess42.bbs"), RecordKind::kMess);
  EXPECT_EQ(KindOfFormat("Filesnn.BBS"), RecordKind::kFilesBbs);
  EXPECT_EQ(KindOfFormat("mesnn.idx"), RecordKind::kMesIdx);
  EXPECT_EQ(KindOfFormat("files.idx"), RecordKind::kFilesIdx);
  // Unlike KindOfFileName, a format may not carry a folder.
  EXPECT_EQ(KindOfFormat("dir/IDS.BBS"), std::nullopt);
  EXPECT_EQ(KindOfFormat("MESS"), std::nullopt);
  // Whatever name KindName gives must be accepted back as the same kind, so a new kind in
  // kAllKinds is covered here too.
  for (RecordKind kind : kAllKinds) EXPECT_EQ(KindOfFormat(KindName(kind)), kind) << KindName(kind);
}

TEST(RecordSize, IsTheLayoutsSize) {
  EXPECT_EQ(RecordSize(RecordKind::kIds, false), 345);
  // The extended member layout is 9 bytes longer: 345 + 9 = 354.
  EXPECT_EQ(RecordSize(RecordKind::kIds, true), 354);
  EXPECT_EQ(RecordSize(RecordKind::kUserDat, true), 608);
  EXPECT_EQ(RecordSize(RecordKind::kMess, false), 96);
  EXPECT_EQ(RecordSize(RecordKind::kBoardsDat, false), 204);
  EXPECT_EQ(RecordSize(RecordKind::kFilesBbs, false), 81);
}

// A member record of IDS.BBS: the fields the conversion reads, at their places in the
// base or the extended layout.
std::vector<uint8_t> IdsRecord(int extra) {
  // Zeros stand in every field not set below. extra is 0 for the base layout; in the extended one
  // it moves the fields from sign_on on, while those before it keep their offsets.
  std::vector<uint8_t> r(static_cast<size_t>(ids::kBaseSize + extra), 0);
  platform::PutShortString(r.data() + ids::kId, 20, "MEMBER0123");  // longer than kept
  // The packed DOS form: the high half holds the years since 1980, the month and the day, the low
  // half the hour, the minute and the seconds halved. 17 gives 1997 and 16 gives 32 seconds, so
  // this is 1997-06-24 09:13:32.
  platform::StoreLe32(r.data() + ids::kLastLogin, (17u << 25 | 6u << 21 | 24u << 16) | (9u << 11 | 13u << 5 | 16u));
  platform::StoreLe32(r.data() + ids::kLastNews, 0);  // no valid date
  r[ids::kLevel] = 7;
  r[ids::kFlags] = 0x05;       // flags 0 and 2
  // Flags are numbered through the bytes from the lowest bit up: byte 12, bit 3 is 12 * 8 + 3 =
  // 99.
  r[ids::kFlags + 12] = 0x08;  // flag 99
  platform::PutShortString(r.data() + ids::kSignOn + extra, ids::kSignOnWidth, "97/06/24");
  r[ids::kTelegramBell + extra] = 1;
  platform::PutShortString(r.data() + ids::kHandle + extra, ids::kHandleWidth, platform::Ansi("花子"));
  return r;
}

TEST(DecodeRecord, ReadsAMemberAsTheConversionDoesInBothLayouts) {
  // Both layouts must give the same fields and values; only the places of the bytes differ.
  for (const bool extended : {false, true}) {
    SCOPED_TRACE(extended);
    const std::vector<uint8_t> bytes = IdsRecord(extended ? ids::kExtendedExtra : 0);
    const std::vector<Field> fields = DecodeRecord(RecordKind::kIds, extended, bytes.data());
    // The whole list is compared, so the order of the fields is fixed here as well as their names.
    EXPECT_EQ(Names(fields),
              (std::vector<std::string>{"id", "last_login", "last_news", "last_file_news", "password", "level",
                                        "other_text", "memo", "flags", "sign_on", "telegram_bell", "hobby", "address",
                                        "phone", "birthday", "handle"}));
    // Ten characters were stored, and the reader keeps the first eight.
    EXPECT_EQ(Named(fields, "id").text, "MEMBER01");
    const Field& login = Named(fields, "last_login");
    EXPECT_EQ(login.type, FieldType::kDosDateTime);
    EXPECT_TRUE(login.is_date);
    EXPECT_EQ(IsoDateTime(login.date_time), "1997-06-24T09:13:32");
    EXPECT_FALSE(Named(fields, "last_news").is_date);
    EXPECT_EQ(Named(fields, "level").integer, 7);
    EXPECT_EQ(Named(fields, "flags").flags, (std::vector<int>{0, 2, 99}));
    const Field& sign_on = Named(fields, "sign_on");
    // A date stored as text gives both the text as it stands and its value; the two-digit year 97
    // is read as 1997, and without a time it is midnight.
    EXPECT_EQ(sign_on.type, FieldType::kDateText);
    EXPECT_EQ(sign_on.text, "97/06/24");
    EXPECT_EQ(IsoDateTime(sign_on.date_time), "1997-06-24T00:00:00");
    EXPECT_EQ(Named(fields, "telegram_bell").integer, 1);
    // Text stays in the code page's bytes; the reader does not turn it into UTF-8.
    EXPECT_EQ(Named(fields, "handle").text, platform::Ansi("花子"));
  }
}

TEST(DecodeRecord, ReadsAMessageIndexRecord) {
  std::array<uint8_t, mess::kSize> r{};
  platform::StoreLe16(r.data() + mess::kNumber, 12);
  platform::StoreLe16(r.data() + mess::kAuthor, 3);
  platform::StoreLe16(r.data() + mess::kDeleteMark, mess::kDeletedValue);
  platform::PutShortString(r.data() + mess::kTitle, mess::kTitleWidth, "Hello");
  platform::PutShortString(r.data() + mess::kDateText, mess::kDateTextWidth, "1997/06/24 09:13:33");
  platform::StoreLe16(r.data() + mess::kReplyTo, 11);
  platform::StoreLe32(r.data() + mess::kTextPos, 0xFFFFFFFF);
  const std::vector<Field> fields = DecodeRecord(RecordKind::kMess, false, r.data());
  EXPECT_EQ(Names(fields), (std::vector<std::string>{"number", "author", "delete_mark", "title", "date_text",
                                                     "reply_to", "text_pos"}));
  EXPECT_EQ(Named(fields, "number").integer, 12);
  // The mark is read as an unsigned 16-bit number, so it is 65535 and not -1, unlike text_pos
  // below.
  EXPECT_EQ(Named(fields, "delete_mark").integer, 0xFFFF);
  EXPECT_EQ(Named(fields, "title").text, "Hello");
  // The odd second survives, because this date is text; the packed DOS form counts in steps of two
  // seconds.
  EXPECT_EQ(IsoDateTime(Named(fields, "date_text").date_time), "1997-06-24T09:13:33");
  EXPECT_EQ(Named(fields, "reply_to").integer, 11);
  EXPECT_EQ(Named(fields, "text_pos").integer, -1);  // signed
}

TEST(DecodeRecord, TakesAStoredDateTimeAndTellsOneThatIsNone) {
  // Values are days since 1899-12-30, with the time as a fraction. Zero is therefore a valid day
  // here, while a zero in the packed DOS form is none. 3e6 days reach past the year 10000, and
  // -7e5 days go back about 1916 years, before year 1.
  const struct {
    const char* name;
    double value;
    bool is_date;
  } kCases[] = {
      {"a day", 35605.5, true},
      {"zero", 0, true},
      {"not a number", std::numeric_limits<double>::quiet_NaN(), false},
      {"infinite", std::numeric_limits<double>::infinity(), false},
      {"past 9999", 3e6, false},
      {"before year 1", -7e5, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::array<uint8_t, user::kSize> r{};
    platform::StoreDouble(r.data() + user::kLastLogin, c.value);
    const std::vector<Field> fields = DecodeRecord(RecordKind::kUserDat, false, r.data());
    const Field& f = Named(fields, "last_login");
    EXPECT_EQ(f.type, FieldType::kDateTime);
    EXPECT_EQ(f.is_date, c.is_date);
    // is_date and IsoDateTime must agree on which values are dates.
    EXPECT_EQ(IsoDateTime(f.date_time).has_value(), c.is_date);
    // A value that is no date is still handed on as stored. NaN is left out because it does not
    // equal itself.
    if (!std::isnan(c.value)) {
      EXPECT_EQ(f.date_time, c.value);
    }
  }
}

TEST(IsoDateTime, WritesTheDateTheValueStandsFor) {
  EXPECT_EQ(IsoDateTime(0), "1899-12-30T00:00:00");
  EXPECT_EQ(IsoDateTime(35605.25), "1997-06-24T06:00:00");
  // Below zero the whole part counts days back, but the fraction still counts forward within the
  // day: -1 is 1899-12-29, and .5 makes it noon.
  EXPECT_EQ(IsoDateTime(-1.5), "1899-12-29T12:00:00");
  // Milliseconds are written here, where they are not zero; the values above are written without
  // them.
  EXPECT_EQ(IsoDateTime(35605 + 1.5 / 86400), "1997-06-24T00:00:01.500");
}

TEST(RecordReader, CountsWholeRecordsAndTheBytesOfOneCutShort) {
  TempDir dir;
  std::vector<uint8_t> bytes = IdsRecord(0);
  // The size is passed because the record holds zero bytes, at which a plain C string would end.
  std::string file(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  // Two whole records of 345 bytes and 100 bytes of a third: the rest is reported as a tail and
  // not counted as a record.
  dir.Write("IDS.BBS", file + file + file.substr(0, 100));
  RecordReader reader;
  ASSERT_TRUE(reader.Open(dir.Ansi() + "IDS.BBS", RecordKind::kIds, false));
  EXPECT_EQ(reader.Records(), 2);
  EXPECT_EQ(reader.TailBytes(), 100);
  // Records are counted from 0, so this is the second and last whole one.
  EXPECT_EQ(Named(reader.Read(1), "id").text, "MEMBER01");
  // The same reader is opened again, on a file that does not exist: Open returns false and
  // LastError holds the reason.
  EXPECT_FALSE(reader.Open(dir.Ansi() + "NONE.BBS", RecordKind::kIds, false));
  EXPECT_NE(reader.LastError(), 0);
}

}  // namespace
