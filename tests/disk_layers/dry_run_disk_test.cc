/*
 * Sends changes through a dry-run layer over the native disk and compares two views: the layer
 * must answer as if the changes had been made, while the real folder must stay as it was. The
 * fixture lays out a small folder, the helpers read and write through whichever disk they are
 * handed, and later calls in a test depend on names and contents that earlier ones left in the
 * layer. Further tests bound what the layer keeps in memory. The last test turns to a watching
 * layer, which does write through and reports writes to chosen files.
 */
#include "disk_layers/dry_run_disk.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <map>

#include "disk_layers/watched_disk.h"
#include "platform/codepage.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// Every file below the folder with its bytes, and every folder: to see that nothing changed.
std::map<std::string, std::string> Tree(const TempDir& dir) {
  // Folder names are listed with a final slash, which keeps a folder apart from an empty file even
  // though both map to an empty string.
  std::map<std::string, std::string> tree;
  for (const std::string& name : dir.List()) tree[name] = name.back() == '/' ? "" : dir.Read(name);
  return tree;
}

// Reads a file whole, in one call of the size that Open reports. A failed open gives an empty
// string, so a caller that cares about the difference passes `error`.
std::string ReadAll(Disk& disk, const AnsiString& path, OsError* error = nullptr) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  OsError err = disk.Open(path, OpenMode::kRead, &file, &size);
  std::string bytes(static_cast<size_t>(err ? 0 : size), '\0');
  int64_t done = 0;
  if (!err) err = file->ReadAt(0, bytes.data(), size, &done);
  if (error) *error = err;
  if (file) file->Close();
  // Cuts the buffer to what was really read; after a short or failed read the zero bytes it was
  // filled with would otherwise pass for content.
  bytes.resize(static_cast<size_t>(done));
  return bytes;
}

// With `create` the file starts out empty, even if it existed; without it the file must exist and
// keeps the bytes outside the written range. A failed open or create returns before there is a
// file to close.
OsError WriteAt(Disk& disk, const AnsiString& path, int64_t offset, const std::string& bytes, bool create) {
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  if (OsError err = create ? disk.Create(path, &file) : disk.Open(path, OpenMode::kReadWrite, &file, &size)) return err;
  int64_t done = 0;
  const OsError err = file->WriteAt(offset, bytes.data(), static_cast<int64_t>(bytes.size()), &done);
  file->Close();
  return err;
}

// Turns success into kOther, a kind no test here asks for, so a call that wrongly succeeds fails
// the comparison instead of slipping through.
ErrorKind Kind(OsError err) { return err ? KindOf(err) : ErrorKind::kOther; }

class DryRun : public ::testing::Test {
 protected:
  DryRun() {
    // Two records of 112 bytes, 224 in all, so a write at offset 224 appends exactly at the end.
    dir.Write("old.idx", std::string(112, 'a') + std::string(112, 'b'));
    dir.Write("keep.txt", "kept bytes");
    dir.MakeDir("sub");
    d = dir.Ansi();
  }
  TempDir dir;
  AnsiString d;
  DryRunDisk dry{NativeDisk()};
};

TEST_F(DryRun, ChangesNothingAndShowsWhatARealRunWouldFind) {
  const auto before = Tree(dir);

  ASSERT_EQ(WriteAt(dry, d + "new.dat", 0, "abc", true), 0);
  // An append and then a one-byte overwrite of the same real file: the layer has to lay both over
  // the 224 bytes still on the disk.
  ASSERT_EQ(WriteAt(dry, d + "old.idx", 224, std::string(112, 'c'), false), 0);
  ASSERT_EQ(WriteAt(dry, d + "old.idx", 0, "A", false), 0);
  ASSERT_EQ(dry.CreateFolder(d + "made"), 0);
  // The folder was made as `made`; finding it as `MADE` shows that names made only in the layer
  // match without regard to case.
  ASSERT_EQ(WriteAt(dry, d + "MADE\\x.txt", 0, "x", true), 0);
  ASSERT_EQ(dry.CopyFile(d + "keep.txt", d + "made/copy.txt"), 0);
  // Deletes the source after it was copied. The copy must stay readable although, in the layer,
  // the name it came from is gone.
  ASSERT_EQ(dry.DeleteFile(d + "KEEP.TXT"), 0);
  ASSERT_EQ(dry.CreateFolder(d + "sub\\inner"), 0);
  ASSERT_EQ(dry.RemoveFolder(d + "sub\\inner"), 0);

  EXPECT_EQ(Tree(dir), before);

  // What later steps read back.
  EXPECT_EQ(ReadAll(dry, d + "new.dat"), "abc");
  // 1 + 111 + 112 + 112 = 336 bytes: the overwritten first byte, the rest of the real file, and
  // the appended record.
  EXPECT_EQ(ReadAll(dry, d + "OLD.IDX"), "A" + std::string(111, 'a') + std::string(112, 'b') + std::string(112, 'c'));
  EXPECT_EQ(dry.Stat(d + "old.idx").size, 336);
  EXPECT_EQ(dry.Stat(d + "made").type, PathInfo::Type::kFolder);
  EXPECT_EQ(ReadAll(dry, d + "made/X.TXT"), "x");
  EXPECT_EQ(ReadAll(dry, d + "made/copy.txt"), "kept bytes");  // from the source, not copied
  EXPECT_EQ(dry.Stat(d + "keep.txt").type, PathInfo::Type::kNone);
  EXPECT_EQ(dry.Stat(d + "sub/inner").type, PathInfo::Type::kNone);
  std::vector<AnsiString> names;
  ASSERT_EQ(dry.ListFolder(d, &names), 0);
  // Sorted because the test relies on no particular listing order. The list has to merge both
  // sides: names made in the layer come in, and keep.txt, still in the real folder, is left out.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<AnsiString>{"made", "new.dat", "old.idx", "sub"}));
  ASSERT_EQ(dry.ListFolder(d + "made", &names), 0);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<AnsiString>{"copy.txt", "x.txt"}));

  // Creating an existing file empties it; renaming moves what it holds.
  ASSERT_EQ(WriteAt(dry, d + "old.idx", 0, "", true), 0);
  EXPECT_EQ(dry.Stat(d + "old.idx").size, 0);
  ASSERT_EQ(dry.Rename(d + "new.dat", d + "sub/moved.dat"), 0);
  EXPECT_EQ(ReadAll(dry, d + "sub/moved.dat"), "abc");
  EXPECT_EQ(dry.Stat(d + "new.dat").type, PathInfo::Type::kNone);

  EXPECT_EQ(Tree(dir), before);
}

TEST_F(DryRun, RefusesWhatTheDiskWouldRefuse) {
  dir.Write("ro.dat", "read only");
  ASSERT_EQ(chmod(dir.PathOf("ro.dat").c_str(), 0444), 0);
  std::unique_ptr<DiskFile> file;
  int64_t size = 0;
  // The calls run while the table is being built, from top to bottom, and share `file` and `size`.
  // That works because each is expected to fail and so to leave no open file for the next.
  const struct {
    const char* name;
    OsError err;
    ErrorKind want;
  } kCases[] = {
      {"open a read-only file for writing", dry.Open(d + "ro.dat", OpenMode::kReadWrite, &file, &size),
       ErrorKind::kAccessDenied},
      {"create over a read-only file", dry.Create(d + "ro.dat", &file), ErrorKind::kAccessDenied},
      {"create in a missing folder", dry.Create(d + "none/x", &file), ErrorKind::kNotFound},
      {"open a folder", dry.Open(d + "sub", OpenMode::kRead, &file, &size), ErrorKind::kIsFolder},
      {"open a missing file", dry.Open(d + "none.dat", OpenMode::kRead, &file, &size), ErrorKind::kNotFound},
      {"make an existing folder", dry.CreateFolder(d + "SUB"), ErrorKind::kExists},
      {"make a folder in a missing one", dry.CreateFolder(d + "none/sub"), ErrorKind::kNotFound},
      {"copy over an existing file", dry.CopyFile(d + "keep.txt", d + "old.idx"), ErrorKind::kExists},
      {"copy a missing file", dry.CopyFile(d + "none.txt", d + "new.txt"), ErrorKind::kNotFound},
      {"copy into a missing folder", dry.CopyFile(d + "keep.txt", d + "none/keep.txt"), ErrorKind::kNotFound},
      {"delete a missing file", dry.DeleteFile(d + "none.txt"), ErrorKind::kNotFound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Kind(c.err), c.want);
  }
  ASSERT_EQ(dry.Open(d + "keep.txt", OpenMode::kRead, &file, &size), 0);
  int64_t done = 0;
  EXPECT_EQ(Kind(file->WriteAt(0, "x", 1, &done)), ErrorKind::kAccessDenied);  // opened for reading only
  file->Close();
  // Gone names stay gone, made ones stay made.
  ASSERT_EQ(dry.DeleteFile(d + "keep.txt"), 0);
  EXPECT_EQ(Kind(dry.CopyFile(d + "keep.txt", d + "k2.txt")), ErrorKind::kNotFound);
  EXPECT_EQ(dry.CopyFile(d + "old.idx", d + "keep.txt"), 0);  // the name is free again
  EXPECT_EQ(Kind(dry.CopyFile(d + "old.idx", d + "keep.txt")), ErrorKind::kExists);
  EXPECT_EQ(dir.Read("keep.txt"), "kept bytes");
}

TEST_F(DryRun, ANameWithTheByte5CInsideACharacterIsOneName) {
  const AnsiString soft = d + Sj("ソフト");  // ソ is 83 5C
  ASSERT_EQ(dry.CreateFolder(soft), 0);
  // The first backslash here is a real separator, unlike the 5C inside the name. Splitting at that
  // inner byte would look for a folder that was never made.
  ASSERT_EQ(WriteAt(dry, soft + "\\a.txt", 0, "a", true), 0);
  std::vector<AnsiString> names;
  ASSERT_EQ(dry.ListFolder(soft, &names), 0);
  EXPECT_EQ(names, std::vector<AnsiString>{"a.txt"});
  ASSERT_EQ(dry.ListFolder(d, &names), 0);
  EXPECT_NE(std::find(names.begin(), names.end(), Sj("ソフト")), names.end());
  EXPECT_FALSE(dir.Exists("ソフト"));
}

TEST_F(DryRun, KeepsAllThatIsReadBackAndOnlyTheSizeOfTheRest) {
  // The second argument picks the files whose bytes are kept. It compares in upper case, yet the
  // index can be read back below as files.idx.
  DryRunDisk layer(NativeDisk(), [](const AnsiString& path) { return path.substr(path.size() - 4) == ".IDX"; });
  // 16 MB of text appended in message-sized blocks: only its size is kept.
  std::unique_ptr<DiskFile> text;
  ASSERT_EQ(layer.Create(d + "MES01.TXT", &text), 0);
  const std::string block(4000, 'm');
  int64_t done = 0;
  int64_t size = 0;
  for (int i = 0; i < 4000; ++i, size += 4000) ASSERT_EQ(text->WriteAt(size, block.data(), 4000, &done), 0);
  EXPECT_EQ(layer.Stat(d + "MES01.TXT").size, size);
  EXPECT_EQ(layer.KeptBytes(), 0);
  char bytes[112];
  // Written and not kept: not known, so not made up.
  EXPECT_EQ(Kind(text->ReadAt(size - 112, bytes, 112, &done)), ErrorKind::kIo);
  text->Close();

  // An index of thousands of records, written in blocks and in place over a flagged
  // tail, then read back from its first record on, as the next board reading it would.
  std::string want;
  std::unique_ptr<DiskFile> index;
  ASSERT_EQ(layer.Create(d + "FILES.IDX", &index), 0);
  for (int record = 0; record < 5000; record += 100) {
    std::string run;
    // Every record starts with a zero byte, so contents must be handled by length, and its letter
    // follows its number, so a block put in the wrong place shows up.
    for (int i = record; i < record + 100; ++i)
      run += std::string(1, '\0') + std::string(111, static_cast<char>('a' + i % 26));
    ASSERT_EQ(index->WriteAt(static_cast<int64_t>(want.size()), run.data(), static_cast<int64_t>(run.size()), &done),
              0);
    want += run;
  }
  const std::string flagged(112, 'F');
  // Record 17 begins at byte 1904 and held the letter r. Overwriting it must change the bytes in
  // place without adding to the kept total, which stays 5000 × 112 = 560,000.
  ASSERT_EQ(index->WriteAt(112 * 17, flagged.data(), 112, &done), 0);
  want.replace(112 * 17, 112, flagged);
  index->Close();
  EXPECT_EQ(layer.KeptBytes(), static_cast<int64_t>(want.size()));
  EXPECT_EQ(ReadAll(layer, d + "files.idx"), want);
  EXPECT_FALSE(dir.Exists("MES01.TXT"));
  EXPECT_FALSE(dir.Exists("FILES.IDX"));
}

TEST_F(DryRun, ManyCopiesAreRememberedByTheirNamesAlone) {
  // The third argument limits how many changed names are remembered in full. Of five copies the
  // first two keep their size, 10 bytes as in keep.txt; the other three must still count as
  // existing files.
  DryRunDisk small(NativeDisk(), nullptr, 2);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(small.CopyFile(d + "keep.txt", d + "c" + std::to_string(i)), 0);
  EXPECT_EQ(small.ChangedNames(), 2u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const AnsiString copy = d + "C" + std::to_string(i);
    EXPECT_EQ(Kind(small.CopyFile(d + "keep.txt", copy)), ErrorKind::kExists);
    EXPECT_EQ(small.Stat(copy).type, PathInfo::Type::kFile);
    EXPECT_EQ(small.Stat(copy).size, i < 2 ? 10 : 0);  // beyond the two, the size is not known
  }
  // A name never copied to must not be reported as present, even after the limit was passed.
  EXPECT_EQ(small.Stat(d + "c5").type, PathInfo::Type::kNone);
  EXPECT_EQ(dir.List(), (std::vector<std::string>{"keep.txt", "old.idx", "sub/"}));
}

TEST(WatchedDisk, ShowsTheWritesToTheFilesItWatches) {
  TempDir dir;
  std::vector<std::string> seen;
  WatchedDisk watched(
      NativeDisk(), [](const AnsiString& path) { return path.size() > 4 && path.substr(path.size() - 4) == ".IDX"; },
      [&seen](const AnsiString& path, int64_t offset, const void* data, int64_t length) {
        // Takes the data by its length, since it has no closing zero. A report from a create has
        // length 0 and leaves nothing after the colon.
        seen.push_back(path.substr(path.rfind('/') + 1) + "@" + std::to_string(offset) + ":" +
                       std::string(static_cast<const char*>(data), static_cast<size_t>(length)));
      });
  ASSERT_EQ(WriteAt(watched, dir.Ansi() + "A.IDX", 0, "rec1", true), 0);
  // Opens the existing file, so no report of an emptied file precedes this one.
  ASSERT_EQ(WriteAt(watched, dir.Ansi() + "A.IDX", 4, "rec2", false), 0);
  ASSERT_EQ(WriteAt(watched, dir.Ansi() + "A.TXT", 0, "text", true), 0);
  // The create tells of the emptied file first.
  EXPECT_EQ(seen, (std::vector<std::string>{"A.IDX@0:", "A.IDX@0:rec1", "A.IDX@4:rec2"}));
  EXPECT_EQ(dir.Read("A.IDX"), "rec1rec2");  // written through
  EXPECT_EQ(dir.Read("A.TXT"), "text");
}

}  // namespace
