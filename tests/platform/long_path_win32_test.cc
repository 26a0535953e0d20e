// Paths past the classic limit of 260 characters through the Win32 disk: the "\\?\" form
// that the file functions get, and every disk service on such a path.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/disk.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"
#include "support/temp_dir.h"

using namespace platform;

// Works on strings alone, with no disk touched: ExtendedLengthForm prefixes an absolute path
// whatever its length, while ApiPath adds the prefix only to long ones.
TEST(LongPaths, AnAbsolutePathIsMadeWholeInTheExtendedLengthForm) {
  // Windows takes what follows the prefix literally, so separators and dot segments must be
  // settled before it is added: "old\.." and "." are gone from the third result.
  const struct {
    const wchar_t* path;
    const wchar_t* want;
  } kCases[] = {
      {L"C:\\BBS\\PELLUX\\MES\\MES01.IDX", L"\\\\?\\C:\\BBS\\PELLUX\\MES\\MES01.IDX"},
      {L"C:/BBS/PELLUX/", L"\\\\?\\C:\\BBS\\PELLUX\\"},  // the form takes no "/"
      {L"c:\\BBS\\old\\..\\.\\PELLUX", L"\\\\?\\c:\\BBS\\PELLUX"},
      {L"\\\\server\\share\\PELLUX\\User.dat", L"\\\\?\\UNC\\server\\share\\PELLUX\\User.dat"},
      {L"\\\\?\\C:\\already", L"\\\\?\\C:\\already"},
      {L"\\\\.\\COM1", L"\\\\.\\COM1"},
      {L"relative\\PELLUX", L"relative\\PELLUX"},  // left to the system's own rules
      {L"C:PELLUX", L"C:PELLUX"},                  // relative to the drive's current folder
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(win32::Narrow(c.path));
    EXPECT_EQ(win32::ExtendedLengthForm(c.path), c.want);
  }
  // With "C:\" in front this makes kLongPathFrom - 1 characters, one short of the threshold, so
  // the path stays as it is.
  const AnsiString shorter(win32::kLongPathFrom - 4, 'a');
  EXPECT_EQ(win32::ApiPath("C:\\" + shorter), L"C:\\" + std::wstring(shorter.begin(), shorter.end()));
  const AnsiString longer(win32::kLongPathFrom, 'a');
  EXPECT_EQ(win32::ApiPath("C:\\" + longer), L"\\\\?\\C:\\" + std::wstring(longer.begin(), longer.end()));
  // ソ is 83 5C in code page 932, so the path must be widened before its separators are looked at,
  // or the name would break at that byte.
  EXPECT_EQ(win32::ApiPath(Sj("C:\\ソフト\\") + longer),
            L"\\\\?\\C:\\" + win32::Widen(Sj("ソフト")) + L"\\" + std::wstring(longer.begin(), longer.end()));
}

TEST(LongPaths, EveryDiskServiceWorksOnAPathLongerThan260Characters) {
  TempDir dir;
  Disk& disk = NativeDisk();
  // Japanese folder names, as a board's title makes them: 40 characters each.
  const AnsiString name = Sj("掲示板の過去ログを保管するためのとても長い名前のフォルダ第一階層目の名前です");
  std::vector<AnsiString> folders;
  AnsiString path = dir.Ansi();
  // The length is measured in UTF-16 units: the AnsiString holds two bytes for each Japanese
  // character and would reach 300 too early.
  while (win32::Widen(path).size() < 300) {
    // Each round makes one level inside the last, and the number keeps the names apart.
    path += name + std::to_string(folders.size()) + "\\";
    ASSERT_EQ(disk.CreateFolder(path), 0) << win32::Widen(path).size() << " characters";
    folders.push_back(path);
  }
  const AnsiString file = path + "MES01.IDX";
  ASSERT_GT(win32::Widen(file).size(), 300u);

  std::unique_ptr<DiskFile> out;
  ASSERT_EQ(disk.Create(file, &out), 0);
  int64_t done = 0;
  ASSERT_EQ(out->WriteAt(0, "record", 6, &done), 0);
  ASSERT_EQ(out->Close(), 0);
  const PathInfo info = disk.Stat(file);
  EXPECT_EQ(info.type, PathInfo::Type::kFile);
  EXPECT_EQ(info.size, 6);

  ASSERT_EQ(disk.CopyFile(file, path + "copy.IDX"), 0);
  ASSERT_EQ(disk.Rename(path + "copy.IDX", path + "moved.IDX"), 0);
  std::vector<AnsiString> names;
  ASSERT_EQ(disk.ListFolder(path, &names), 0);
  // These are MES01.IDX and moved.IDX: the rename leaves no copy.IDX, and "." and ".." are not
  // listed.
  EXPECT_EQ(names.size(), 2u);
  std::unique_ptr<DiskFile> in;
  int64_t size = 0;
  ASSERT_EQ(disk.Open(path + "moved.IDX", OpenMode::kRead, &in, &size), 0);
  char back[6] = {};
  ASSERT_EQ(in->ReadAt(0, back, 6, &done), 0);
  EXPECT_EQ(std::string(back, 6), "record");
  // The file is let go before it is deleted, as Windows can refuse to delete an open one.
  in.reset();

  EXPECT_EQ(disk.DeleteFile(file), 0);
  EXPECT_EQ(disk.DeleteFile(path + "moved.IDX"), 0);
  // Innermost first, since a folder must be empty to be removed.
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder) EXPECT_EQ(disk.RemoveFolder(*folder), 0);
  EXPECT_EQ(disk.Stat(folders.front()).type, PathInfo::Type::kNone);
}
