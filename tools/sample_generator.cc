/*
 * Builds the files of a sample data set in memory and writes them below options.out: first the
 * member file, then the message boards, then the file boards. Generate has the figures checked
 * before anything is created. Its Generator carries the shared state, among it the members' ids
 * and handles, which the message boards read and which must therefore be filled first. Each part
 * draws from its own Prng derived from the seed, so the order of draws within a part decides the
 * bytes written. Counts gather in a Summary, which Describe turns into text.
 */
#include "sample_generator.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <vector>

#include "orvane_format.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"
#include "prng.h"
#include "sample_text.h"

namespace sample {
namespace {

namespace fs = std::filesystem;
using platform::Ansi;
using platform::IntToStr;
using platform::PutShortString;
using platform::ZeroPad;

// Throws for a figure out of range and otherwise returns the shape unchanged; it adjusts nothing.
// The limits fit the formats: two digits for a board number, four for a member or file number, 16
// bits for a message number. The odd boards count towards the 99, so 97 message boards pass only
// with odd_boards off, since 97 + 3 is 100.
Shape ClampShape(Shape s) {
  const int odd_message_boards = s.odd_boards ? 3 : 0;
  const int odd_file_boards = s.odd_boards ? 2 : 0;
  if (s.members < 1 || s.members > 9999) throw std::runtime_error("members: 1 to 9999");
  if (s.message_boards < 0 || s.message_boards + odd_message_boards > 99)
    throw std::runtime_error("message boards: at most " + std::to_string(99 - odd_message_boards));
  if (s.file_boards < 0 || s.file_boards + odd_file_boards > 99)
    throw std::runtime_error("file boards: at most " + std::to_string(99 - odd_file_boards));
  if (s.messages_per_board < 0 || s.messages_per_board > 65535)
    throw std::runtime_error("messages per board: 0 to 65535");
  if (s.files_per_board < 0 || s.files_per_board > 9999) throw std::runtime_error("files per board: 0 to 9999");
  if (s.description_percent < 0 || s.description_percent > 100)
    throw std::runtime_error("descriptions: 0 to 100 percent");
  // FileSize draws an exponent from 3 to top - 1, so it needs top to be at least 4, that is 16
  // bytes.
  if (s.max_file_size < 16) throw std::runtime_error("the largest file must be 16 bytes or more");
  return s;
}

// A moment as seconds since 1990-01-01 00:00:00, and its civil form.
struct Moment {
  int year, month, day, hour, minute, second;
};

double DayOf(int year, int month, int day) {
  platform::TDateTime d = 0;
  platform::TryEncodeDate(year, month, day, &d);
  return d;
}

// Both days are whole numbers, so the difference is exact and TDateTime's own day zero cancels
// out: 1990-01-02 gives 86400.
int64_t SecondsAt(int year, int month, int day) {
  return static_cast<int64_t>(DayOf(year, month, day) - DayOf(1990, 1, 1)) * 86400;
}

// Day and time of day are split in integers, so no rounding of a fraction can shift a second.
// 90061 is one day and 3661 seconds, hence 1990-01-02 01:01:01. The argument must not be negative,
// as / and % round towards zero.
Moment MomentOf(int64_t seconds) {
  const platform::CivilDateTime c = platform::DecodeDateTime(DayOf(1990, 1, 1) + static_cast<double>(seconds / 86400));
  const int s = static_cast<int>(seconds % 86400);
  return {c.year, c.month, c.day, s / 3600, s / 60 % 60, s % 60};
}

// "yy/mm/dd"
AnsiString DayText(const Moment& m) {
  return ZeroPad(m.year % 100, 2) + "/" + ZeroPad(m.month, 2) + "/" + ZeroPad(m.day, 2);
}
// "yy/mm/dd hh:mm:ss"
AnsiString DateText(const Moment& m) {
  return DayText(m) + " " + ZeroPad(m.hour, 2) + ":" + ZeroPad(m.minute, 2) + ":" + ZeroPad(m.second, 2);
}
// Date in the high word, time in the low one, seconds halved to fit five bits. 1997-06-30 12:34:57
// gives 17 << 9 | 6 << 5 | 30 = 22DE and 12 << 11 | 34 << 5 | 28 = 645C, so 22DE645C; the odd
// second is lost. Years before 1980 cannot be held.
uint32_t DosDateTime(const Moment& m) {
  const uint32_t date = (m.year - 1980) << 9 | m.month << 5 | m.day;
  const uint32_t time = m.hour << 11 | m.minute << 5 | m.second / 2;
  return date << 16 | time;
}

// Both ends can come up, and lo must not exceed hi. One draw is taken per call; the remainder's
// bias is negligible, as the spans used here are tiny beside 2^64.
int64_t RandomBetween(Prng& rng, int64_t lo, int64_t hi) {
  return lo + static_cast<int64_t>(rng.Next() % static_cast<uint64_t>(hi - lo + 1));
}

// A size from 8 bytes to `max`, spread evenly over the powers of two in between, with
// one file in a hundred at `max` exactly.
int FileSize(Prng& rng, int max) {
  if (rng.Percent(1)) return max;
  // The command line's limit of 1,000,000,000 lies below 2^30, which keeps 2 << top within int.
  int top = 3;
  while ((2 << top) <= max) ++top;  // 2^top <= max < 2^(top + 1)
  // For a max of 256 KB top is 18, so octave runs from 3 to 17 and sizes from 8 to 262143. For a
  // max of 1000 top is 9 and the sizes drawn here end at 511; 1000 itself comes from the one in a
  // hundred above.
  const int octave = rng.Between(3, top - 1);
  const int size = (1 << octave) + static_cast<int>(rng.Below(1u << octave));
  return size < max ? size : max;
}

fs::path Cp932Name(const AnsiString& name) {
  const std::string utf8 = platform::Cp932ToUtf8(name);
  return fs::path(std::u8string(utf8.begin(), utf8.end()));  // UTF-8 on every system
}

struct MessageBoardDef {
  const char* title;
  const char* name;
  int read_level, write_level;
};
// The first boards of every sample; later boards take generated titles.
constexpr MessageBoardDef kMessageBoards[] = {
    {"お知らせ", "INFO", 0, 9},  // only the operator writes; still converted
    {"なんでも掲示板", "FREE", 0, 1}, {"パソコン質問箱（初心者歓迎）", "PCQA", 1, 1},
    {"ゲーム談義", "GAME", 1, 1},     {"音楽・ＦＭ音源", "MUSICROOM", 2, 2},  // a 9-byte name
};
// Parallel to kTopicNames: one index serves both, and the remainder is taken by this array's size,
// so the two must keep the same length.
constexpr const char* kTopicTitles[] = {"雑談",   "趣味の部屋", "地域情報", "技術討論", "創作", "売ります買います",
                                        "読書室", "鉄道",       "料理",     "スポーツ"};
constexpr const char* kTopicNames[] = {"CHAT", "HOBBY", "LOCAL", "TECH", "NOVEL",
                                       "SHOP", "BOOK",  "RAIL",  "COOK", "SPORT"};

struct FileBoardDef {
  const char* title;
  const char* path;
  int read_level, write_level;
};
constexpr FileBoardDef kFileBoards[] = {
    {"ゲーム", "C:\\BBS\\FILES\\GAME\\", 1, 1},
    {"ツール・ユーティリティ", "C:\\BBS\\FILES\\TOOL\\", 1, 2},
    {"ＣＧ・画像", "C:\\BBS\\FILES\\画像\\", 1, 1},
};
// Each name becomes a folder of its own under files, so a repeated one would mix the files of two
// boards. These serve the ordinary boards 4 to 23; from 24 on the name is made from the number, as
// in AREA24.
constexpr const char* kFileFolders[] = {"MUSIC", "DOC",  "COMM", "UTIL", "SRC", "DATA", "DRIVER",
                                        "FONT",  "MIDI", "TEXT", "PIC",  "ARC", "LANG", "WIN",
                                        "MAC",   "X68K", "PC98", "DEMO", "NET", "PATCH"};
constexpr const char* kExtensions[] = {"LZH", "LZH", "LZH", "ZIP", "TXT", "MID", "MAG", "EXE", "DOC", "PI"};

class Generator {
 public:
  // The shape is checked here, before Run touches the disk. The options are kept by reference and
  // must outlive the generator.
  explicit Generator(const Options& options)
      : options_(options), shape_(ClampShape(options.shape)), t_(TextPools::Get()) {}

  Summary Run() {
    PrepareFolders();
    Members();
    MessageBoards();
    FileBoards();
    return summary_;
  }

 private:
  void PrepareFolders() {
    const fs::path& out = options_.out;
    std::error_code ec;
    // A path that does not exist yet passes, and so does an empty folder. is_empty gives false on
    // an error, so a folder that cannot be read is refused too.
    if (fs::exists(out, ec) && !(fs::is_directory(out, ec) && fs::is_empty(out, ec)))
      throw std::runtime_error(out.string() + ": exists and is not an empty folder; choose a new one");
    home_ = out / "home";
    msg_ = out / "msg";
    files_ = out / "files";
    for (const fs::path& p : {home_, msg_, files_}) MakeFolder(p);
  }

  // Makes missing parents as well and accepts a folder that is already there, so FileBoard can
  // create a board's folder and its MESS folder in one call.
  static void MakeFolder(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    if (ec) throw std::runtime_error(p.string() + ": " + ec.message());
  }

  void WriteFile(const fs::path& path, const void* data, size_t size) {
    // A stream on the path itself: the name stays UTF-8 on Windows as well.
    errno = 0;
    // errno was cleared just before, so that a value left by an earlier call is not reported as
    // the cause; if it is still 0 after a failure, EIO is reported.
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (f) f.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing writes out what is still buffered, so a full disk may show itself only here. Left to
    // the destructor, that failure would go unnoticed.
    if (f) f.close();
    if (!f) throw std::runtime_error(path.string() + ": " + std::strerror(errno != 0 ? errno : EIO));
    summary_.total_bytes += static_cast<int64_t>(size);
  }
  void WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes) {
    WriteFile(path, bytes.data(), bytes.size());
  }
  void WriteFile(const fs::path& path, const std::string& bytes) { WriteFile(path, bytes.data(), bytes.size()); }

  // A name as it is written: as given, or with mixed_case in lower case or capitalised,
  // the choice following from the name (so a folder is the same folder each time).
  std::string Named(const std::string& name) const {
    if (!options_.mixed_case) return name;
    std::string out = name;
    uint32_t h = 0;
    for (char& c : out) {
      // The hash takes the byte as given, before it is lowered. MESS gives 2362872, which 3
      // divides, so it becomes mess; DOC gives 67864, remainder 1, so it becomes Doc.
      h = h * 31 + static_cast<uint8_t>(c);
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (h % 3 != 0 && !out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
  }
  // The same for a name already made a path: its letters are taken from its UTF-8 form,
  // where every byte below 80 is a character of its own.
  fs::path NamedPath(const fs::path& name) const {
    const std::u8string u8 = name.u8string();
    const std::string named = Named(std::string(u8.begin(), u8.end()));
    return fs::path(std::u8string(named.begin(), named.end()));
  }

  // ---- IDS.BBS

  void Members() {
    Prng rng = Prng::For(options_.seed, "members");
    const int x = options_.extended_ids ? orvane::ids::kExtra : 0;
    const int size = orvane::ids::kBaseSize + x;
    // Filled with zeros, so the gaps between the fields, the extra bytes of the extended layout
    // among them, read as 0.
    std::vector<uint8_t> file(static_cast<size_t>(shape_.members) * size, 0);
    for (int i = 0; i < shape_.members; ++i) {
      uint8_t* r = &file[static_cast<size_t>(i) * size];
      namespace L = orvane::ids;
      AnsiString id, handle;
      int level;
      // Record 0 is the operator and the one member of level 9, as kLevels stops at 8.
      // MessageBoard relies on this place when it gives operator-only boards the author number 1.
      if (i == 0) {
        id = "SYSOP";
        handle = Ansi("シスオペ");
        level = 9;
      } else {
        const std::string& stem = rng.Pick(t_.romaji);
        // At most four bytes of the stem and the record number in four digits, so ids differ even
        // for the same stem and fit both the 9 bytes here and the 8 of a board's kSigOp.
        id = stem.substr(0, 4) + ZeroPad(i, 4);
        handle = rng.Pick(t_.nicknames);
        if (rng.Percent(30)) handle = CutAtChar(handle, 12) + IntToStr(rng.Between(1, 99));
        handle = CutAtChar(handle, 14);
        static constexpr int kLevels[] = {0, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 4, 5, 5, 8};
        // Each entry is worth 5 percent, so level 2 with its six entries falls to about 30 percent
        // of the members.
        level = kLevels[rng.Below(20)];
      }
      ids_.push_back(id);
      handles_.push_back(handle);

      // Last log-in in the host's last years; the other dates before it.
      const int64_t last_login = RandomBetween(rng, SecondsAt(1996, 1, 1), SecondsAt(1999, 12, 31));
      const int64_t last_news = last_login - RandomBetween(rng, 0, 30 * 86400);
      const int64_t last_file_news = last_login - RandomBetween(rng, 0, 90 * 86400);
      const int64_t sign_on = RandomBetween(rng, SecondsAt(1993, 4, 1), last_login);

      PutShortString(r + L::kId, 9, id);
      platform::StoreLe32(r + L::kLastLogin, DosDateTime(MomentOf(last_login)));
      platform::StoreLe32(r + L::kLastNews, DosDateTime(MomentOf(last_news)));
      platform::StoreLe32(r + L::kLastFileNews, DosDateTime(MomentOf(last_file_news)));
      PutShortString(r + L::kPassword, 14, Password(rng));
      r[L::kLevel] = static_cast<uint8_t>(level);
      // Draws are made one statement at a time, in a fixed order, so that every compiler
      // writes the same bytes (the order of the operands of + is the compiler's choice).
      const AnsiString& given_name = rng.Pick(t_.given_names);
      PutShortString(r + L::kRealName, 14, rng.Pick(t_.family_names) + given_name);
      PutShortString(r + L::kOtherText, 14, CutAtChar(rng.Pick(t_.occupations), 14));
      PutShortString(r + L::kMemo, 26, CutAtChar(rng.Pick(t_.memos), 26));
      for (int k = 0; k < L::kFlagBytes; ++k) {
        uint8_t bits = 0;
        for (int b = 0; b < 8; ++b)
          if (rng.Percent(20)) bits |= static_cast<uint8_t>(1 << b);
        // Byte 12 holds flags 96 to 103, so 0F keeps 96 to 99. The masked bits have used their
        // draws all the same.
        r[L::kFlags + k] = k == L::kFlagBytes - 1 ? bits & 0x0F : bits;  // flags 0..99 only
      }
      PutShortString(r + L::kSignOn + x, 8, DayText(MomentOf(sign_on)));
      // Comes to about 70 percent 1, 24 percent 0 and 6 percent 2. The second draw is made only
      // when the first fails.
      r[L::kTelegramBell + x] = rng.Percent(70) ? 1 : (rng.Percent(80) ? 0 : 2);
      PutShortString(r + L::kHobby + x, 80, CutAtChar(JoinItems(rng, t_.hobbies, rng.Between(1, 9)), 80));
      PutShortString(r + L::kAddress + x, 65, CutAtChar(Address(rng), 65));
      PutShortString(r + L::kPhone + x, 14, Phone(rng));
      AnsiString birthday;
      if (!rng.Percent(10)) {
        // At most 28, so the day exists in whatever month is drawn next: day 5 and month 11 give
        // "1105".
        const int day = rng.Between(1, 28);
        birthday = ZeroPad(rng.Between(1, 12), 2) + ZeroPad(day, 2);
      }
      PutShortString(r + L::kBirthday + x, 4, birthday);
      PutShortString(r + L::kHandle + x, 14, handle);
    }
    WriteFile(home_ / Named("IDS.BBS"), file);
    summary_.members = shape_.members;
  }

  static AnsiString Password(Prng& rng) {
    static constexpr std::string_view kChars = "abcdefghijkmnopqrstuvwxyz23456789";
    AnsiString p;
    const int n = rng.Between(4, 12);  // longer than 8 in a third of the members
    for (int i = 0; i < n; ++i) p += kChars[rng.Below(static_cast<uint32_t>(kChars.size()))];
    return p;
  }

  AnsiString Address(Prng& rng) const {
    AnsiString a = rng.Pick(t_.localities);
    // One draw a statement, in a fixed order: every compiler writes the same bytes.
    const int lot = rng.Between(1, 20);
    const int block = rng.Between(1, 30);
    a += IntToStr(rng.Between(1, 5)) + "-" + IntToStr(block) + "-" + IntToStr(lot);
    const AnsiString& building = rng.Pick(t_.buildings);
    if (!building.empty()) {
      const int room = rng.Between(1, 9);
      a += " " + building + IntToStr(rng.Between(1, 8)) + "0" + IntToStr(room) + Ansi("号室");
    }
    return a;
  }

  static AnsiString Phone(Prng& rng) {
    static constexpr const char* kAreas[] = {"03", "045", "06", "052", "011", "092", "048", "043", "078", "075"};
    const AnsiString area = kAreas[rng.Below(10)];
    const int middle_digits = area.size() == 2 ? 4 : 3;  // ten digits in all
    // One draw a statement, in a fixed order: every compiler writes the same bytes.
    const int last = rng.Between(0, 9999);
    return area + "-" + ZeroPad(rng.Between(100, middle_digits == 4 ? 9999 : 999), middle_digits) + "-" +
           ZeroPad(last, 4);
  }

  // A member number for a message author: a few members write most of the messages.
  int Poster(Prng& rng) const {
    // The first tenth of the members, at least one, gets half of the draws outright: 3 members out
    // of 36. The result counts from 0, so the caller adds 1 for the author field.
    const int heavy = shape_.members / 10 > 0 ? shape_.members / 10 : 1;
    return rng.Percent(50) ? static_cast<int>(rng.Below(static_cast<uint32_t>(heavy)))
                           : static_cast<int>(rng.Below(static_cast<uint32_t>(shape_.members)));
  }

  // ---- BOARDS.CFG, MESSnn.BBS, MESSnn.TXT

  void MessageBoards() {
    const int odd = shape_.odd_boards ? 3 : 0;
    const int records = 1 + shape_.message_boards + odd;
    std::vector<uint8_t> cfg(static_cast<size_t>(records) * orvane::board_cfg::kSize, 0);
    for (int n = 1; n <= shape_.message_boards + odd; ++n) {
      AnsiString title, name;
      int read_level, write_level;
      bool with_messages = true;
      // The odd boards follow the ordinary ones: after five of those, board 6 has index 1. For an
      // ordinary board the value is 0 or less and matches none of the three cases.
      const int odd_index = n - shape_.message_boards;  // 1, 2, 3 for the odd boards
      if (odd_index == 1) {                             // visible, but nobody has written yet: no message files
        title = Ansi("新設ボード"), name = "NEW", read_level = 1, write_level = 1, with_messages = false;
      } else if (odd_index == 2) {  // operators only: not converted
        title = Ansi("シスオペ会議室"), name = "SYSOP", read_level = 9, write_level = 9;
      } else if (odd_index == 3) {  // a name beginning with "#": not converted
        title = Ansi("テスト用"), name = "#TEST", read_level = 0, write_level = 0;
      } else if (n <= static_cast<int>(std::size(kMessageBoards))) {
        const MessageBoardDef& d = kMessageBoards[n - 1];
        title = Ansi(d.title), name = d.name, read_level = d.read_level, write_level = d.write_level;
      } else {
        const size_t topic = static_cast<size_t>(n) % std::size(kTopicTitles);
        title = Ansi(kTopicTitles[topic]) + Ansi("その") + IntToStr(n);
        name = AnsiString(kTopicNames[topic]).substr(0, 5) + ZeroPad(n, 2);
        read_level = n % 3, write_level = 1 + n % 3;
      }
      uint8_t* r = &cfg[static_cast<size_t>(n) * orvane::board_cfg::kSize];
      namespace L = orvane::board_cfg;
      PutShortString(r + L::kTitle, 32, CutAtChar(title, 32));
      r[L::kReadLevel] = static_cast<uint8_t>(read_level);
      r[L::kListLevel] = static_cast<uint8_t>(read_level);
      r[L::kWriteLevel] = static_cast<uint8_t>(write_level);
      PutShortString(r + L::kName, 9, name);
      PutShortString(r + L::kSigOp, 8, n % 4 == 0 && shape_.members > 1 ? ids_[1] : ids_[0]);
      // One level below 9 is enough here, so INFO with read 0 and write 9 counts as visible.
      // FileBoards asks for both levels to be below 9.
      const bool visible = (read_level < 9 || write_level < 9) && name[0] != '#';
      if (with_messages) MessageBoard(n, visible, write_level >= 9);
    }
    WriteFile(msg_ / Named("BOARDS.CFG"), cfg);
  }

  void MessageBoard(int n, bool visible, bool operator_only) {
    Prng rng = Prng::For(options_.seed, "messages", n);
    const int count = shape_.messages_per_board > 0 ? shape_.messages_per_board : rng.Between(6, 18);
    std::vector<uint8_t> index(static_cast<size_t>(count) * orvane::mess_idx::kSize, 0);
    std::string text;
    text.reserve(static_cast<size_t>(count) * 420);
    std::vector<AnsiString> titles;
    titles.reserve(count);
    int64_t when = RandomBetween(rng, SecondsAt(1996, 1, 1), SecondsAt(1997, 6, 30));
    int deleted = 0, guests = 0, replies = 0;
    for (int k = 0; k < count; ++k) {
      namespace L = orvane::mess_idx;
      uint8_t* r = &index[static_cast<size_t>(k) * L::kSize];
      const int number = k + 1;
      when += rng.Percent(80) ? RandomBetween(rng, 60, 6 * 3600) : RandomBetween(rng, 6 * 3600, 4 * 86400);
      const Moment posted = MomentOf(when);
      const int author = operator_only ? 1 : rng.Percent(8) ? 0 : Poster(rng) + 1;
      const bool is_deleted = rng.Percent(3);
      int reply_to = 0;
      AnsiString title;
      if (k > 0 && rng.Percent(35)) {
        // Reaches back at most 20 messages and never to the message itself: number 50 gets 30 to
        // 49, number 5 gets 1 to 4. The test k > 0 ensures there is one to answer.
        reply_to = rng.Between(number - 20 > 1 ? number - 20 : 1, number - 1);
        title = titles[reply_to - 1];
      } else {
        title = rng.Percent(5) ? rng.Pick(t_.long_titles) : rng.Pick(t_.titles);
      }
      titles.push_back(title);

      platform::StoreLe16(r + L::kNumber, static_cast<uint16_t>(number));
      platform::StoreLe16(r + L::kAuthor, static_cast<uint16_t>(author));
      platform::StoreLe16(r + L::kDeleteMark, is_deleted ? 0xFFFF : 0);
      PutShortString(r + L::kTitle, 60, CutAtChar(title, 60));
      PutShortString(r + L::kDateText, 21, DateText(posted));
      platform::StoreLe16(r + L::kReplyTo, static_cast<uint16_t>(reply_to));
      // Must be taken before the header is appended. It also counts leftovers behind earlier
      // messages, so a reader has to go by this offset and not by adding up lengths.
      platform::StoreLe32(r + L::kTextPos, static_cast<uint32_t>(text.size()));

      const AnsiString body = Body(rng, reply_to > 0, author);
      uint8_t header[orvane::mess_txt::kHeaderSize] = {};
      platform::StoreLe32(header + orvane::mess_txt::kTextLength, static_cast<uint32_t>(body.size() + 1));
      platform::StoreLe32(header + orvane::mess_txt::kPosted, DosDateTime(posted));
      text.append(reinterpret_cast<const char*>(header), sizeof header);
      text += body;
      text.push_back('\0');
      // An edited message leaves the rest of its old, longer text behind its NUL.
      if (rng.Percent(4)) text += CutAtChar(rng.Pick(t_.sentences), 20);

      deleted += is_deleted;
      guests += author == 0;
      replies += reply_to > 0;
    }
    WriteFile(msg_ / Named("MESS" + ZeroPad(n, 2) + ".BBS"), index);
    WriteFile(msg_ / Named("MESS" + ZeroPad(n, 2) + ".TXT"), text);
    // Boards that are not to be converted are written but left out of these figures; total_bytes
    // has them all the same.
    if (visible) {
      summary_.message_boards += 1;
      summary_.messages += count;
      summary_.deleted_messages += deleted;
      summary_.guest_messages += guests;
      summary_.replies += replies;
      summary_.message_text_bytes += static_cast<int64_t>(text.size());
    }
  }

  AnsiString Body(Prng& rng, bool reply, int author) const {
    AnsiString b;
    if (rng.Percent(60)) b += rng.Pick(t_.greetings) + t_.crlf;
    if (reply && rng.Percent(50)) b += "> " + rng.Pick(t_.sentences) + t_.crlf + t_.crlf;
    const int lines = rng.Between(1, 8);
    for (int i = 0; i < lines; ++i) {
      const int sentences = rng.Between(1, 3);
      for (int j = 0; j < sentences; ++j) b += rng.Pick(t_.sentences);
      b += t_.crlf;
    }
    const AnsiString& closing = rng.Pick(t_.closings);
    if (!closing.empty()) b += closing + t_.crlf;
    if (author > 0 && rng.Percent(30)) b += "  " + handles_[author - 1] + t_.crlf;
    return b;
  }

  // ---- FBOARDS.CFG, FILESnn.BBS, board folders

  void FileBoards() {
    const int odd = shape_.odd_boards ? 2 : 0;
    const int records = 1 + shape_.file_boards + odd;
    std::vector<uint8_t> cfg(static_cast<size_t>(records) * orvane::fboard_cfg::kSize, 0);
    // Random bytes made once for all boards; each stored file is a slice of them, so no file may
    // be larger than this.
    noise_.resize(static_cast<size_t>(shape_.max_file_size));
    Prng noise = Prng::For(options_.seed, "noise");
    // Fills whole groups of 8; with 20 bytes the last 4 stay 0. Storing little-endian gives the
    // same bytes on every machine.
    for (size_t i = 0; i + 8 <= noise_.size(); i += 8) platform::StoreLe64(&noise_[i], noise.Next());

    for (int n = 1; n <= shape_.file_boards + odd; ++n) {
      AnsiString title, folder, path;
      int read_level = 1, write_level = 1;
      bool with_list = true;
      const int odd_index = n - shape_.file_boards;
      if (odd_index == 1) {  // operators only: not converted
        title = Ansi("シスオペ専用"), folder = "PRIVATE", read_level = 9, write_level = 9;
        path = "C:\\BBS\\FILES\\" + folder + "\\";
      } else if (odd_index == 2) {  // visible, but its file list was never written
        title = Ansi("新着ファイル"), folder = "NEWFILE", with_list = false;
        path = "D:\\UPLOAD\\" + folder + "\\";
      } else if (n <= static_cast<int>(std::size(kFileBoards))) {
        const FileBoardDef& d = kFileBoards[n - 1];
        title = Ansi(d.title), path = Ansi(d.path), read_level = d.read_level, write_level = d.write_level;
        folder = path.substr(13, path.size() - 14);  // after "C:\BBS\FILES\"
      } else {
        const size_t i = static_cast<size_t>(n - 1 - std::size(kFileBoards));
        folder = i < std::size(kFileFolders) ? AnsiString(kFileFolders[i]) : "AREA" + ZeroPad(n, 2);
        title = Ansi("ファイル置き場 ") + folder;
        path = (n % 2 == 0 ? "D:\\ORVANE\\FILE\\" : "C:\\BBS\\FILES\\") + folder + "\\";
      }
      uint8_t* r = &cfg[static_cast<size_t>(n) * orvane::fboard_cfg::kSize];
      namespace L = orvane::fboard_cfg;
      PutShortString(r + L::kTitle, 32, CutAtChar(title, 32));
      r[L::kReadLevel] = static_cast<uint8_t>(read_level);
      r[L::kWriteLevel] = static_cast<uint8_t>(write_level);
      PutShortString(r + L::kPath, 91, path);
      // Without a list neither the board's folder nor its FILESnn.BBS is made; the board stands in
      // FBOARDS.CFG alone.
      if (with_list) FileBoard(n, folder, read_level < 9 && write_level < 9);
    }
    WriteFile(files_ / Named("FBOARDS.CFG"), cfg);
  }

  // Deleted entries and entries whose file is gone stand at the end of a list: a board's
  // stored files are numbered by the entry's position, and the converter numbers the
  // files it looks for by its own entry count, which a flagged entry sets back.
  void FileBoard(int n, const AnsiString& folder, bool visible) {
    Prng rng = Prng::For(options_.seed, "files", n);
    const int count = shape_.files_per_board > 0 ? shape_.files_per_board : rng.Between(4, 9);
    const bool last_deleted = n % 2 == 1 && count >= 2;
    // Board 1 with 6 entries has entry 6 deleted and the file of entry 5 missing; board 4 with 6
    // entries lacks the file of entry 6. 0 matches no entry, as b starts at 1.
    const int missing_at = n % 3 == 1 && count >= 3 ? (last_deleted ? count - 1 : count) : 0;
    const fs::path dir = files_ / NamedPath(Cp932Name(folder));
    MakeFolder(dir / Named("MESS"));
    std::vector<uint8_t> list(static_cast<size_t>(count) * orvane::files_list::kSize, 0);
    // The uploader is stored in one byte, so only records 0 to 255 can be named.
    const int uploaders = shape_.members < 256 ? shape_.members : 256;
    int64_t when = RandomBetween(rng, SecondsAt(1995, 6, 1), SecondsAt(1997, 12, 31));
    Summary s;
    for (int b = 1; b <= count; ++b) {
      namespace L = orvane::files_list;
      uint8_t* r = &list[static_cast<size_t>(b - 1) * L::kSize];
      when += RandomBetween(rng, 600, 3 * 86400);
      const bool deleted = last_deleted && b == count;
      const int size = FileSize(rng, shape_.max_file_size);
      AnsiString name;
      if (rng.Percent(10)) {
        name = rng.Pick(t_.file_stems_jp) + ZeroPad(b % 100, 2);
      } else {
        name = rng.Pick(t_.romaji).substr(0, 5) + ZeroPad(b, 3);
      }
      name += '.';
      name += kExtensions[rng.Below(static_cast<uint32_t>(std::size(kExtensions)))];
      // A deleted entry gets the mark in place of its name; its other fields are filled and use
      // their draws as usual.
      PutShortString(r + L::kFileName, 14, deleted ? AnsiString("!") : name);
      r[L::kUploader] = static_cast<uint8_t>(rng.Below(static_cast<uint32_t>(uploaders)));
      PutShortString(r + L::kDateText, 17, DateText(MomentOf(when)));
      platform::StoreLe32(r + L::kFileSize, static_cast<uint32_t>(size));
      r[L::kDownloads] = static_cast<uint8_t>(rng.Percent(70) ? rng.Below(30) : rng.Below(256));
      PutShortString(r + L::kDescription, 36, CutAtChar(rng.Pick(t_.descriptions), 36));

      const AnsiString number = ZeroPad(b, 4);
      if (deleted) {
        s.deleted_entries += 1;
      } else if (b == missing_at) {
        s.missing_files += 1;
      } else {
        // A file of the full size gets Below(1), which is 0; a smaller one starts anywhere that
        // leaves size bytes ahead.
        const size_t at = rng.Below(static_cast<uint32_t>(noise_.size() - size + 1));
        WriteFile(dir / Named("FILE" + number + ".BIN"), noise_.data() + at, static_cast<size_t>(size));
        s.file_bytes += size;
      }
      // Depends on the deleted mark and not on the file, so an entry whose file is missing may
      // still have a description. A deleted entry makes no draw here and counts as lacking one.
      if (!deleted && rng.Percent(shape_.description_percent)) {
        WriteFile(dir / Named("MESS") / Named("MESS" + number + ".TXT"), LongDescription(rng));
      } else {
        s.missing_descriptions += 1;
      }
    }
    WriteFile(files_ / Named("FILES" + ZeroPad(n, 2) + ".BBS"), list);
    if (visible) {
      summary_.file_boards += 1;
      summary_.file_entries += count;
      summary_.deleted_entries += s.deleted_entries;
      summary_.missing_files += s.missing_files;
      summary_.missing_descriptions += s.missing_descriptions;
      summary_.file_bytes += s.file_bytes;
    }
  }

  AnsiString LongDescription(Prng& rng) const {
    AnsiString d;
    const int lines = rng.Between(2, 10);
    for (int i = 0; i < lines; ++i) d += rng.Pick(t_.long_desc_sentences) + t_.crlf;
    return d;
  }

  const Options& options_;
  const Shape shape_;
  const TextPools& t_;
  Summary summary_;
  fs::path home_, msg_, files_;
  std::vector<AnsiString> ids_, handles_;
  std::vector<uint8_t> noise_;
};

}  // namespace

// The figures not set here keep the defaults of Shape. For messages and files per board, 0 lets
// each board draw its own small count.
Shape SmallShape() {
  Shape s;
  s.members = 36;
  s.message_boards = 5;
  s.file_boards = 3;
  s.max_file_size = 256 * 1024;
  s.odd_boards = true;
  return s;
}

// 99 message boards already reach the limit, so odd_boards has to be off in this shape or
// ClampShape would throw.
Shape LargeShape() {
  Shape s;
  s.members = 2000;
  s.message_boards = 99;
  s.messages_per_board = 2000;
  s.file_boards = 20;
  s.files_per_board = 500;
  s.max_file_size = 1024 * 1024;
  return s;
}

// If a step throws, the files written so far stay, and PrepareFolders then refuses that folder on
// the next run.
Summary Generate(const Options& options) { return Generator(options).Run(); }

// The last figure, unlike the file bytes above it, takes in whatever was written, hidden boards
// and the lists themselves included.
std::string Describe(const Summary& s) {
  std::string out;
  auto line = [&out](const char* name, int64_t value) {
    out += name;
    out += ": ";
    out += std::to_string(value);
    out += '\n';
  };
  line("members", s.members);
  line("message boards", s.message_boards);
  line("messages", s.messages);
  line("deleted messages", s.deleted_messages);
  line("guest messages", s.guest_messages);
  line("replies", s.replies);
  line("message text bytes", s.message_text_bytes);
  line("file boards", s.file_boards);
  line("file entries", s.file_entries);
  line("deleted entries", s.deleted_entries);
  line("missing files", s.missing_files);
  line("missing descriptions", s.missing_descriptions);
  line("file bytes", s.file_bytes);
  line("bytes written", s.total_bytes);
  return out;
}

}  // namespace sample
