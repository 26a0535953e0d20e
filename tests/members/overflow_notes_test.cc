/*
 * Checks that ClipField cuts a text to a byte limit without splitting a double-byte character, and
 * that a cut adds one line to the note file of its label. The line holds the member's ID and
 * handle, the whole text and what was kept of it, while a text that fits leaves no trace. The last
 * test makes the note fail at its opening, write and close, and expects an error with the full
 * path of the note file. Paths come from SetProgramFolder, so the tests with cases point it at a
 * new folder for each one.
 */
#include "members/overflow_notes.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "members/member_fixture.h"
#include "support/os_texts.h"

namespace {

using namespace std::string_literals;

// The note file of a label, as the operator sees its file named: label + ".txt".
NoteFile NoteOf(const std::string& label) {
  const struct {
    const char* label;
    NoteFile note;
  } kNotes[] = {{"ﾊﾟｽﾜｰﾄﾞ", NoteFile::kPassword},
                {"住所", NoteFile::kAddress},
                {"趣味", NoteFile::kHobby},
                {"メモ", NoteFile::kMemo},
                {"削除会員", NoteFile::kDropped}};
  for (const auto& n : kNotes)
    if (label == n.label) return n.note;
  // ADD_FAILURE marks the test as failed but does not leave the function, so a value still has to
  // be returned.
  ADD_FAILURE() << "no note file is labelled " << label;
  return NoteFile::kMemo;
}

class ClipFieldTest : public MemberTestBase {
 protected:
  TCurMember Member(const std::string& handle_utf8) const {
    TCurMember m;
    m.ID = "M001";
    m.Handle = Sj(handle_utf8);
    return m;
  }
};

// Limits count Shift-JIS bytes, not characters. With 24 single bytes and a limit of 25, a
// double-byte character at bytes 25 and 26 would be split, so 24 bytes are kept. If nothing is
// kept, the note ends after the text without " > ", and a secret text is left out of its note
// altogether.
TEST_F(ClipFieldTest, CutsWithoutSplittingACharacterAndNotesTheCut) {
  const std::string a60(60, 'a'), a61(61, 'a');
  const struct {
    const char* name;
    const char* label;
    std::string text;  // UTF-8, or raw bytes where no conversion is needed
    int limit;
    bool secret;
    const char* handle;
    std::string want;                 // the kept text, UTF-8
    std::optional<std::string> note;  // the note file's content, UTF-8; none: no file
  } kCases[] = {
      {"60 bytes at 60", "住所", a60, 60, false, "ハンドル", a60, std::nullopt},
      {"61 bytes at 60", "住所", a61, 60, false, "ハンドル", a60, "M001 ハンドル:" + a61 + " > " + a60 + "\r\n"},
      {"double-byte at bytes 25-26", "メモ", std::string(24, 'm') + "あb", 25, false, "ハンドル", std::string(24, 'm'),
       "M001 ハンドル:" + std::string(24, 'm') + "あb > " + std::string(24, 'm') + "\r\n"},
      {"double-byte at bytes 24-25", "メモ", std::string(23, 'm') + "あbc", 25, false, "ハンドル",
       std::string(23, 'm') + "あ",
       "M001 ハンドル:" + std::string(23, 'm') + "あbc > " + std::string(23, 'm') + "あ\r\n"},
      {"limit 1, double-byte first", "趣味", "あい", 1, false, "ハンドル", "", "M001 ハンドル:あい\r\n"},
      {"limit 0", "削除会員", "reason", 0, false, "ハンドル", "", "M001 ハンドル:reason\r\n"},
      {"limit 0, empty text", "削除会員", "", 0, false, "ハンドル", "", std::nullopt},
      {"secret", "ﾊﾟｽﾜｰﾄﾞ", "PASSWORD12", 8, true, "ハンドル", "PASSWORD", "M001 ハンドル:\r\n"},
      {"secret that fits", "ﾊﾟｽﾜｰﾄﾞ", "PASS1234", 8, true, "ハンドル", "PASS1234", std::nullopt},
      {"empty handle", "住所", "abc", 2, false, "", "ab", "M001 :abc > ab\r\n"},
      {"half-width katakana are single bytes", "住所", "ｱｲｳ", 2, false, "H", "ｱｲ", "M001 H:ｱｲｳ > ｱｲ\r\n"},
      // 83 83 83 83: byte 3 follows two lead-range bytes, so it starts a character.
      {"run of lead-range bytes", "住所", "ャャ", 3, false, "H", "ャ", "M001 H:ャャ > ャ\r\n"},
      // 83 5C 83 5C: byte 2 is the 5C that ends a character, so both are kept.
      {"5C as a second byte", "住所", "ソソ", 2, false, "H", "ソ", "M001 H:ソソ > ソ\r\n"},
      {"separators inside the text stay", "住所", "a > b\r\nc", 3, false, "H", "a >", "M001 H:a > b\r\nc > a >\r\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    platform::SetProgramFolder(home.Ansi());
    const AnsiString kept = ClipField(Member(c.handle), NoteOf(c.label), Sj(c.text), c.limit, c.secret);
    // Both sides go through Hex so that a mismatch shows as readable bytes and not as broken
    // Shift-JIS text.
    EXPECT_EQ(Hex(kept), Hex(Sj(c.want)));
    const std::string file = std::string(c.label) + ".txt";
    if (c.note) {
      // Comparing the whole listing also proves that no other note file was touched.
      EXPECT_EQ(home.List(), std::vector<std::string>{file});
      EXPECT_EQ(Hex(home.Read(file)), Hex(Sj(*c.note)));
    } else {
      EXPECT_EQ(home.List(), std::vector<std::string>{});
    }
  }
}

TEST_F(ClipFieldTest, AppendsAfterWhatTheNoteFileHolds) {
  // The first note follows these bytes directly, giving "old noteM001": a line end is written
  // after a note and none is put before it.
  home_.Write("住所.txt", "old note");  // no line end
  EXPECT_EQ(ClipField(Member("H1"), NoteFile::kAddress, "abcd", 3, false), "abc");
  TCurMember second = Member("H2");
  second.ID = "M002";
  EXPECT_EQ(ClipField(second, NoteFile::kAddress, "wxyz", 3, false), "wxy");
  EXPECT_EQ(home_.Read("住所.txt"), "old noteM001 H1:abcd > abc\r\nM002 H2:wxyz > wxy\r\n");
}

TEST_F(ClipFieldTest, ANoteThatCannotBeWrittenRaisesNamingTheNoteFile) {
  // The file operations of one note on an existing note file: its opening, write and
  // close, the last two being the last two counted.
  home_.Write("住所.txt", "kept");
  const int64_t before = disk_.Count();
  // Same text, limit and handle as in the cases below, so the number of disk operations measured
  // here holds for them too. With 5 operations, the write would be the 4th and the close the 5th.
  ClipField(Member("H"), NoteFile::kAddress, "abcd", 3, false);
  const int64_t ops = disk_.Count() - before;
  ASSERT_GE(ops, 3);

  const struct {
    const char* name;
    std::function<void(const TempDir&)> prepare;
    const char* folder;  // below the temporary folder; "" for the folder itself
    const char* reason;
    const char* content;  // the note file's content afterwards; nullptr: not a file
  } kCases[] = {
      {"a folder in its place", [](const TempDir& d) { d.MakeDir("住所.txt"); }, "", os_text::kIsFolder, nullptr},
      {"read-only note file",
       [](const TempDir& d) {
         d.Write("住所.txt", "kept");
         d.SetReadOnly("住所.txt");
       },
       "", os_text::kDenied, "kept"},
      {"program folder missing", [](const TempDir&) {}, "gone/", os_text::kNoPath, nullptr},
      {"the write fails",
       [this, ops](const TempDir& d) {
         d.Write("住所.txt", "kept");
         disk_.FailAt(ops - 1);
       },
       "", os_text::kIo, "kept"},
      {"the close fails",
       [this, ops](const TempDir& d) {
         d.Write("住所.txt", "kept");
         disk_.FailAt(ops);
       },
       "", os_text::kIo, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    // "gone/" is not created by its case, so the open fails on the path and not on the file.
    const AnsiString folder = home.Ansi() + c.folder;
    platform::SetProgramFolder(folder);
    c.prepare(home);
    EXPECT_EQ(ErrorOf([&] { ClipField(Member("H"), NoteFile::kAddress, "abcd", 3, false); }),
              folder + Sj("住所") + ".txt: " + c.reason);
    // Withdraws the requested failure so that it cannot carry over into the next case.
    disk_.Clear();
    // After a failed close the content is left open, so that case has nullptr here and only its
    // message is checked.
    if (c.content) {
      EXPECT_EQ(home.Read("住所.txt"), c.content);
    }
  }
}

}  // namespace
