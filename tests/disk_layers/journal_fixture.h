#pragma once
// The journal's tests on real folders: a target with files of every kind, a home folder
// with a note file, runs of chosen changes under a journal, and the helpers that make
// those changes through the program's own record files.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>

#include "disk_layers/forget.h"
#include "disk_layers/journal_disk.h"
#include "disk_layers/journal_reader.h"
#include "disk_layers/undo.h"
#include "platform/record_file.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"

namespace platform {
// A problem as a failed expectation shows it.
inline void PrintTo(const JournalProblem& p, std::ostream* os) {
  *os << "{" << p.path << ", reason " << static_cast<int>(p.reason) << ", at " << p.at << ", count " << p.count << ", "
      << p.was << " -> " << p.now << ", other \"" << p.other << "\", error " << p.os_error << "}";
}
}  // namespace platform

namespace journal_test {

using namespace platform;
using journal::Outcome;
using Reason = JournalProblem::Reason;
using Problems = std::vector<JournalProblem>;
// The note files of the runs here: the home folder's note.txt.
inline const std::vector<AnsiString> kNoteNames = {"note.txt"};

inline void Append(const AnsiString& path, const std::string& bytes) {
  RecordFile f;
  f.OpenExisting(path, 1);
  f.Seek(f.Size());
  f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  f.Close();
}

inline void WriteAt(const AnsiString& path, int64_t at, const std::string& bytes) {
  RecordFile f;
  f.OpenExisting(path, 1);
  f.Seek(at);
  f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  f.Close();
}

inline void CreateWith(const AnsiString& path, const std::string& bytes) {
  RecordFile f;
  f.Create(path, 1);
  f.Write(bytes.data(), static_cast<int64_t>(bytes.size()));
  f.Close();
}

class Journal : public ::testing::Test {
 protected:
  void SetUp() override {
    dir.MakeDir("t");
    dir.MakeDir("t/sub");
    dir.Write("t/log.txt", "0123456789");
    dir.Write("t/table.dat", "old table");
    dir.Write("t/empty.dat", "");
    dir.Write("t/stale.txt", "stale");
    dir.Write("t/kept.bin", "there before");
    dir.Write("t/sub/idx", std::string(300, 'i'));
    dir.Write("upload.bin", "uploaded bytes");
    dir.MakeDir("home");
    dir.Write("home/note.txt", "note\r\n");
    target = dir.Ansi() + "t/";
  }

  // A run of `changes` under a journal, ended as `outcome` (kNone: as if killed).
  void Run(const std::function<void()>& changes, Outcome outcome = Outcome::kFinished) {
    AnsiString why_not;
    std::unique_ptr<JournalDisk> journal = JournalDisk::Start(NativeDisk(), Plan(), &why_not);
    ASSERT_TRUE(journal) << why_not;
    ScopedDisk scoped(*journal);
    changes();
    journal->StepEnded("members");
    if (outcome != Outcome::kNone) journal->RunEnded(outcome);
  }

  std::map<std::string, std::string> Tree() { return TreeSnapshot(dir.Native()); }
  // The tree without the journal's folder, which an undo of a later run adds records to.
  std::map<std::string, std::string> TreeWithoutJournal() {
    std::map<std::string, std::string> tree = Tree();
    std::erase_if(tree, [](const auto& entry) { return entry.first.find(".orvane2pellux/") != std::string::npos; });
    return tree;
  }

  RunPlan Plan() const { return {target, dir.Ansi() + "home/", {{"members", dir.Ansi() + "home/"}}}; }
  // The path as the journal records it: absolute, its folder's canonical path.
  AnsiString Recorded(const std::string& relative) const {
    AnsiString canonical;
    EXPECT_EQ(NativeDisk().CanonicalPath(dir.Ansi(), &canonical), 0);
    const char separator = canonical.find('\\') != AnsiString::npos ? '\\' : '/';
    canonical += separator;
    for (char c : relative) canonical += c == '/' ? separator : c;
    return canonical;
  }

  TempDir dir;
  AnsiString target;
};

}  // namespace journal_test
