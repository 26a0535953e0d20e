/*
 * Checks the disk interface beneath record files and file services: that a layer installed over
 * the native disk receives their operations, and how the native disk treats read-only files,
 * folders and the case of names. NotingDisk records a call and then hands it to the disk below, so
 * the files are really made and can be read back afterwards. A ScopedDisk puts the layer in place
 * for one block only.
 */
#include "platform/disk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/file_services.h"
#include "platform/forwarding_disk.h"
#include "platform/record_file.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

// A layer that passes everything on and notes each change, as the journal does.
class NotingDisk : public ForwardingDisk {
 public:
  explicit NotingDisk(Disk& below) : ForwardingDisk(below) {}
  // One entry for each overridden call, in call order, with the path as the caller spelled it. An
  // entry is added before the call goes down, so a failing operation would be listed too.
  std::vector<std::string> seen;

  OsError Open(const AnsiString& p, OpenMode m, std::unique_ptr<DiskFile>* f, int64_t* s) override {
    seen.push_back((m == OpenMode::kRead ? "read " : "open ") + p);
    return below().Open(p, m, f, s);
  }
  // The caller gets the file object of the disk below unwrapped, so later writes and the close go
  // straight to it and leave no entry.
  OsError Create(const AnsiString& p, std::unique_ptr<DiskFile>* f) override {
    seen.push_back("create " + p);
    return below().Create(p, f);
  }
  OsError CreateFolder(const AnsiString& p) override {
    seen.push_back("mkdir " + p);
    return below().CreateFolder(p);
  }
  // Only the target is noted, being the path that a copy changes.
  OsError CopyFile(const AnsiString& a, const AnsiString& b, PathInfo* made = nullptr) override {
    seen.push_back("copy " + b);
    return below().CopyFile(a, b, made);
  }
  OsError DeleteFile(const AnsiString& p) override {
    seen.push_back("delete " + p);
    return below().DeleteFile(p);
  }

 private:
};

}  // namespace

TEST(Disk, AnInstalledLayerSeesEveryChangeOfRecordFilesAndFileServices) {
  TempDir dir;
  const AnsiString d = dir.Ansi();
  NotingDisk layer(NativeDisk());
  {
    ScopedDisk scope(layer);
    RecordFile f;
    f.Create(d + "a.dat", 1);
    f.Write("abc", 3);
    f.Close();
    ASSERT_TRUE(CreateDir(d + "sub"));
    ASSERT_TRUE(CopyFileNoOverwrite(d + "A.DAT", d + "sub\\b.dat"));
    ASSERT_TRUE(DeleteFile(d + "a.dat"));
  }
  // The write and close are absent, and the copy is a single entry with no opening of its source:
  // the file service hands the whole copy to the disk.
  EXPECT_EQ(layer.seen, (std::vector<std::string>{"create " + d + "a.dat", "mkdir " + d + "sub",
                                                  "copy " + d + "sub\\b.dat", "delete " + d + "a.dat"}));
  EXPECT_EQ(dir.Read("sub/b.dat"), "abc");
  // Outside the scope the native disk is used again.
  EXPECT_EQ(&CurrentDisk(), &NativeDisk());
}

TEST(Disk, AReadOnlyFileOpensForReadingOnly) {
  TempDir dir;
  dir.Write("ro.bbs", "12345");
  dir.SetReadOnly("ro.bbs");
  RecordFile reader;
  ASSERT_TRUE(reader.TryOpenExisting(dir.Ansi() + "RO.BBS", 1, OpenMode::kRead));
  EXPECT_EQ(reader.SizeInBytes(), 5);
  RecordFile writer;
  // Without a mode the file is opened for writing too, which the read-only mark refuses; LastError
  // tells this apart from a missing file.
  EXPECT_FALSE(writer.TryOpenExisting(dir.Ansi() + "ro.bbs", 1));
  EXPECT_EQ(KindOf(writer.LastError()), ErrorKind::kAccessDenied);
  RecordFile missing;
  EXPECT_FALSE(missing.TryOpenExisting(dir.Ansi() + "none.bbs", 1, OpenMode::kRead));
  EXPECT_EQ(KindOf(missing.LastError()), ErrorKind::kNotFound);
}

TEST(Disk, FoldersListRenameAndRemoveWithoutRegardToCase) {
  TempDir dir;
  dir.MakeDir("Run");
  dir.Write("Run/One.txt", "1");
  dir.Write("Run/two.txt", "2");
  Disk& disk = NativeDisk();
  const AnsiString d = dir.Ansi();
  std::vector<AnsiString> names;
  ASSERT_EQ(disk.ListFolder(d + "RUN", &names), 0);
  // Sorted first, so that the test doesn't depend on the order in which the folder lists its
  // names.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<AnsiString>{"One.txt", "two.txt"}));
  // Unlike CopyFileNoOverwrite, a rename takes the place of an existing target, found here in
  // spite of its different case.
  ASSERT_EQ(disk.Rename(d + "run\\ONE.TXT", d + "run\\TWO.TXT"), 0);  // replaces two.txt
  EXPECT_EQ(dir.Read("Run/two.txt"), "1");
  EXPECT_FALSE(dir.Exists("Run/One.txt"));
  EXPECT_EQ(KindOf(disk.RemoveFolder(d + "run")), ErrorKind::kOther);  // not empty
  ASSERT_EQ(disk.DeleteFile(d + "run\\two.txt"), 0);
  ASSERT_EQ(disk.RemoveFolder(d + "run"), 0);
  // Stat reports a missing path through its type, while ListFolder returns an error for it.
  EXPECT_EQ(disk.Stat(d + "Run").type, PathInfo::Type::kNone);
  EXPECT_EQ(KindOf(disk.ListFolder(d + "Run", &names)), ErrorKind::kNotFound);
}
