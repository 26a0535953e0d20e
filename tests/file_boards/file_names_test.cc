/*
 * Checks, through tables of named cases, how a board's folder name is cut out of its stored path
 * and which board and file names are refused. The functions work on strings alone, so no folder is
 * made. The byte 5C is treated in two ways: BoardFolderName takes it as a separator wherever it
 * stands, while IsUnusableBoardName and IsBadFileName accept it as the second byte of a
 * double-byte character.
 */
#include "file_boards/file_names.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

// The last byte is dropped unseen, as if it were the closing separator; what follows the last
// separator before it is then cut to 8 bytes. So C:\BBS\GAME loses its E and gives GAM.
TEST(BoardFolderName, TakesTheLastFolderOfTheStoredPath) {
  const struct {
    const char* name;
    AnsiString path, want;
  } kCases[] = {
      {"worked example", "C:\\BBS\\FILES\\GAME\\", "GAME"},
      {"no trailing separator loses its last byte", "C:\\BBS\\GAME", "GAM"},
      {"one level", "C:\\GAME\\", "GAME"},
      {"cut to 8 bytes", "C:\\BBS\\DOWNLOADS\\", "DOWNLOAD"},
      // ソ is 83 5C: its second byte counts as a separator, so ソフト loses ソ.
      {"5C as second byte of a double-byte character", Sj("C:\\ソフト\\"), Sj("フト")},
      {"5C of 表 inside a deeper name", Sj("C:\\BBS\\表示\\"), Sj("示")},
      {"a leading separator stops the search and stays", "C:\\\\GAME\\", "\\GAME"},
      {"5 bytes", "C:\\A\\", "A"},
      {"4 bytes", "C:\\\\", ""},
      {"3 bytes", "C:\\", ""},
      {"empty", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Hex makes a difference inside a double-byte character readable.
    EXPECT_EQ(Hex(BoardFolderName(c.path)), Hex(c.want));
  }
}

// One leading separator is dropped before the check, so \GAME passes and \. is refused as a dot.
TEST(BoardFolderName, UnusableNames) {
  const struct {
    const char* name;
    AnsiString folder;
    bool unusable;
  } kCases[] = {
      {"plain", "GAME", false},
      {"empty", "", false},
      {"a leading separator is dropped", "\\GAME", false},
      {"a lone leading separator leaves the empty name", "\\", false},
      {"dots inside a name", "A..B", false},
      {"three dots", "...", false},
      {"5C ending a double-byte character", Sj("ソフト"), false},
      {"dot", ".", true},
      {"dot dot", "..", true},
      {"separator and dot", "\\.", true},
      {"separator and dot dot", "\\..", true},
      {"a separator of its own after the leading one", "\\\\X", true},
      {"a separator of its own inside", "A\\B", true},
      {"slash", "A/B", true},
      {"lone slash", "/", true},
      {"colon", "C:", true},
      {"control byte",
       "A\x01"
       "B",
       true},
      {"NUL byte", AnsiString("A\0B", 3), true},
      {"tab", "\t", true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUnusableBoardName(c.folder), c.unusable);
  }
}

// Two dots pass here, though not as a board folder, because FileBoardWrite makes them part of a
// longer name.
TEST(IsBadFileName, RejectsSeparatorsColonsAndControlBytes) {
  const struct {
    const char* name;
    AnsiString file;
    bool bad;
  } kCases[] = {
      {"plain", "GAME.LZH", false},
      {"dots only", "..", false},
      {"empty", "", false},
      {"5C ending ソ", Sj("ソフト.LZH"), false},
      {"5C ending 表", Sj("表.TXT"), false},
      {"separator of its own", "..\\..\\X", true},
      {"separator after a double-byte character", Sj("ア") + "\\X", true},
      {"leading separator", "\\X", true},
      {"slash", "../X", true},
      {"colon", "C:X", true},
      {"control byte", "A\x1F", true},
      {"NUL byte", AnsiString("A\0B", 3), true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsBadFileName(c.file), c.bad);
  }
}
