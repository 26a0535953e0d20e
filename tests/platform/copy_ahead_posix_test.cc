// Copies announced within a stable span may be made ahead by a second thread; whatever
// the program does meanwhile, it sees, and leaves on the disk, what the same operations
// one after the other give. Each script runs twice, with the copies announced and
// without, and both runs must answer alike and leave the same files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/stable_folders.h"
#include "support/temp_dir.h"

using namespace platform;

namespace {

struct Step {
  enum Kind { kCopy, kDelete, kType, kEndSpan } kind;
  std::string a, b = {};  // relative paths, "\" between names: source and target, or the path
};

struct Outcome {
  std::vector<std::string> answers;  // what each step returned
  std::vector<std::string> files;    // every file afterwards, with its bytes and time
};

// Sources under "src/", targets under "dst/" (made empty); copies named by kCopy steps
// are announced first when `announce`.
Outcome RunScript(const std::vector<Step>& steps, const std::vector<std::pair<std::string, std::string>>& announced,
                  bool announce) {
  TempDir dir;
  dir.MakeDir("dst");
  dir.Write("src/A.BIN", std::string(3 * 1024 * 1024 + 17, 'a'));  // past one call's worth
  dir.Write("src/B.BIN", "bee");
  dir.Write("src/C.BIN", "");
  dir.Write("src/D.TXT", "description");
  dir.Write("dst/OLD.BIN", "was here");
  for (const char* name : {"src/A.BIN", "src/B.BIN", "src/C.BIN", "src/D.TXT"}) {
    const timespec times[2] = {{1000000000, 0}, {1234567890, 123456789}};
    utimensat(AT_FDCWD, dir.PathOf(name).c_str(), times, 0);
  }
  mkdir(dir.PathOf("src/FOLDER.BIN").c_str(), 0777);

  const AnsiString root = dir.Ansi();
  const auto path = [&](const std::string& relative) { return root + relative; };
  Outcome out;
  {
    auto span = std::make_unique<StableFolders>();
    if (announce) {
      std::vector<std::pair<AnsiString, AnsiString>> copies;
      for (const auto& [from, to] : announced) copies.emplace_back(path(from), path(to));
      AnnounceCopies(copies);
    }
    for (const Step& step : steps) {
      switch (step.kind) {
        case Step::kCopy: {
          PathInfo made;
          const OsError err = CurrentDisk().CopyFile(path(step.a), path(step.b), &made);
          out.answers.push_back(
              "copy " + step.b + ": " + std::to_string(err) +
              (err == 0 ? " size " + std::to_string(made.size) + " time " + std::to_string(made.modified) : ""));
          break;
        }
        case Step::kDelete:
          out.answers.push_back("delete " + step.a + ": " + std::to_string(CurrentDisk().DeleteFile(path(step.a))));
          break;
        case Step::kType:
          out.answers.push_back("type " + step.a + ": " +
                                std::to_string(static_cast<int>(CurrentDisk().TypeOf(path(step.a)))));
          break;
        case Step::kEndSpan:
          span.reset();
          break;
      }
    }
  }
  // The cache, in a new span, knows what is there.
  for (const std::string& name : dir.List()) {
    struct stat st {};
    stat(dir.PathOf(name).c_str(), &st);
    std::string line = name;
    if (S_ISREG(st.st_mode)) {
      const std::string bytes = dir.Read(name);
      line += " " + std::to_string(bytes.size()) + " " + bytes.substr(0, 16) +
              (st.st_mtim.tv_sec == 1234567890 ? " source's time" : " a time of its own");
    }
    const StableFolders span;
    line += FileExists(path(name)) ? " file" : " no file";
    out.files.push_back(line);
  }
  return out;
}

}  // namespace

TEST(CopyAheadPosix, WhateverComesBetweenTheCopiesSeesThemMadeOneByOne) {
  using P = std::pair<std::string, std::string>;
  const std::vector<P> kFour = {
      {"src/A.BIN", "dst/001.A"}, {"src/B.BIN", "dst/002.B"}, {"src/C.BIN", "dst/003.C"}, {"src/D.TXT", "dst/B.TXT"}};
  struct Case {
    const char* name;
    std::vector<P> announced;
    std::vector<Step> steps;
  };
  const Case kCases[] = {
      {"every copy asked for in order, with looks and deletions between",
       kFour,
       {{Step::kCopy, "src/A.BIN", "dst/001.A"},
        {Step::kType, "dst/003.C"},
        {Step::kDelete, "dst/001.A.TXT"},
        {Step::kCopy, "src/B.BIN", "dst/002.B"},
        {Step::kType, "dst/002.B"},
        {Step::kCopy, "src/C.BIN", "dst/003.C"},
        {Step::kCopy, "src/D.TXT", "dst/B.TXT"}}},
      {"a look at and a deletion of names that later copies make, before them",
       kFour,
       {{Step::kCopy, "src/A.BIN", "dst/001.A"},
        {Step::kType, "DST/002.b"},
        {Step::kDelete, "dst/b.txt"},
        {Step::kCopy, "src/B.BIN", "dst/002.B"},
        {Step::kCopy, "src/C.BIN", "dst/003.C"},
        {Step::kCopy, "src/D.TXT", "dst/B.TXT"}}},
      {"a deletion of a source that a later copy reads",
       kFour,
       {{Step::kCopy, "src/A.BIN", "dst/001.A"},
        {Step::kDelete, "src/D.TXT"},
        {Step::kCopy, "src/B.BIN", "dst/002.B"},
        {Step::kCopy, "src/C.BIN", "dst/003.C"},
        {Step::kCopy, "src/D.TXT", "dst/B.TXT"}}},
      {"fewer copies than announced, then the span ends",
       kFour,
       {{Step::kCopy, "src/A.BIN", "dst/001.A"}, {Step::kEndSpan, "", ""}}},
      {"none of them asked for", kFour, {{Step::kEndSpan, "", ""}}},
      {"another copy than the one announced next",
       kFour,
       {{Step::kCopy, "src/A.BIN", "dst/001.A"},
        {Step::kCopy, "src/C.BIN", "dst/002.B"},
        {Step::kCopy, "src/C.BIN", "dst/003.C"}}},
      {"two targets that differ in case only, an existing target, a missing source, a folder",
       {{"src/A.BIN", "dst/X.BIN"},
        {"src/B.BIN", "dst/x.bin"},
        {"src/C.BIN", "dst/old.bin"},
        {"src/GONE.BIN", "dst/G"},
        {"src/FOLDER.BIN", "dst/F"},
        {"src/B.BIN", "dst/LAST"}},
       {{Step::kCopy, "src/A.BIN", "dst/X.BIN"},
        {Step::kCopy, "src/B.BIN", "dst/x.bin"},
        {Step::kCopy, "src/C.BIN", "dst/old.bin"},
        {Step::kCopy, "src/GONE.BIN", "dst/G"},
        {Step::kCopy, "src/FOLDER.BIN", "dst/F"},
        {Step::kCopy, "src/B.BIN", "dst/LAST"}}},
      {"a target in a folder that does not exist",
       {{"src/A.BIN", "dst/001.A"}, {"src/B.BIN", "dst/NEW/002.B"}, {"src/C.BIN", "dst/003.C"}},
       {{Step::kCopy, "src/A.BIN", "dst/001.A"},
        {Step::kCopy, "src/B.BIN", "dst/NEW/002.B"},
        {Step::kCopy, "src/C.BIN", "dst/003.C"}}},
  };
  // More copies than go ahead at once, with a deletion of a later one's name half-way.
  std::vector<P> many;
  std::vector<Step> many_steps;
  for (int i = 1; i <= 25; ++i) {
    const std::string target = "dst/" + std::to_string(100 + i);
    many.emplace_back(i % 5 == 0 ? "src/A.BIN" : "src/B.BIN", target);
    many_steps.push_back({Step::kCopy, many.back().first, target});
    if (i == 10) many_steps.push_back({Step::kDelete, "dst/118"});
  }
  std::vector<Case> cases(std::begin(kCases), std::end(kCases));
  cases.push_back({"more copies than are begun at once, one's name deleted before it", many, many_steps});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one_by_one = RunScript(c.steps, c.announced, false);
    const Outcome ahead = RunScript(c.steps, c.announced, true);
    EXPECT_EQ(ahead.answers, one_by_one.answers);
    EXPECT_EQ(ahead.files, one_by_one.files);
  }
}

// The oracle above is only as good as the plain run: the copies it makes are whole, keep
// their times, and a copy refused leaves nothing.
TEST(CopyAheadPosix, CopiesAreWholeAndKeepTheirTimes) {
  const Outcome out = RunScript({{Step::kCopy, "src/A.BIN", "dst/001.A"}, {Step::kCopy, "src/B.BIN", "dst/old.bin"}},
                                {{"src/A.BIN", "dst/001.A"}, {"src/B.BIN", "dst/old.bin"}}, true);
  ASSERT_EQ(out.answers.size(), 2u);
  EXPECT_EQ(out.answers[0], "copy dst/001.A: 0 size 3145745 time 1234567890123456789");
  EXPECT_EQ(out.answers[1], "copy dst/old.bin: " + std::to_string(EEXIST));
  EXPECT_EQ(out.files[1], "dst/001.A 3145745 aaaaaaaaaaaaaaaa source's time file");
  EXPECT_EQ(out.files[2], "dst/OLD.BIN 8 was here a time of its own file");
}
