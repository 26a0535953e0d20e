// The command line's refusals before writing, with the program's own steps on sample
// data: each check refuses with exit status 2 and leaves every folder as it was; the dry
// run meets the same refusals and otherwise says exactly what the real run says; a
// second run of the same conversion is refused unless --again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "cli/command_line.h"
#include "disk_layers/journal_format.h"
#include "disk_layers/undo.h"
#include "file_boards/files_idx_record.h"
#include "members/user_dat_record.h"
#include "platform/codepage.h"
#include "platform/disk.h"
#include "platform/file_services.h"
#include "platform/forwarding_disk.h"
#include "platform/process.h"
#include "programs/program_steps.h"
#include "sample_generator.h"
#include "support/native_form.h"
#include "support/os_texts.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

// The disk with one folder that takes no new file and no change, as a folder on
// read-only media or without write permission would (the tests may run as root, whom
// permission bits do not stop).
class ReadOnlyFolder : public platform::ForwardingDisk {
 public:
  ReadOnlyFolder(platform::Disk& below, std::string native) : ForwardingDisk(below), native_(std::move(native)) {
    while (!native_.empty() && native_.back() == '/') native_.pop_back();
  }

  platform::OsError Open(const AnsiString& path, platform::OpenMode mode, std::unique_ptr<platform::DiskFile>* file,
                         int64_t* size) override {
    if (mode == platform::OpenMode::kReadWrite && Inside(path)) return Denied();
    return below().Open(path, mode, file, size);
  }
  platform::OsError Create(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override {
    return Inside(path) ? Denied() : below().Create(path, file);
  }
  platform::OsError CreateNew(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override {
    return Inside(path) ? Denied() : below().CreateNew(path, file);
  }
  platform::OsError MayCreateIn(const AnsiString& folder) override {
    return Inside(folder + "\\x") ? Denied() : below().MayCreateIn(folder);
  }
  platform::OsError CreateFolder(const AnsiString& path) override {
    return Inside(path) ? Denied() : below().CreateFolder(path);
  }
  platform::OsError CopyFile(const AnsiString& source, const AnsiString& target,
                             platform::PathInfo* made = nullptr) override {
    return Inside(target) ? Denied() : below().CopyFile(source, target, made);
  }
  platform::OsError DeleteFile(const AnsiString& path) override {
    return Inside(path) ? Denied() : below().DeleteFile(path);
  }
  platform::OsError RemoveFolder(const AnsiString& path) override {
    return Inside(path) ? Denied() : below().RemoveFolder(path);
  }
  platform::OsError Rename(const AnsiString& from, const AnsiString& to) override {
    return Inside(from) || Inside(to) ? Denied() : below().Rename(from, to);
  }
  platform::OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override {
    return Inside(path) ? Denied() : below().SetAttributes(path, mode, modified);
  }

 private:
  bool Inside(const AnsiString& path) {
    return Slashed(below().NativePath(path)).rfind(Slashed(native_) + "/", 0) == 0;
  }
  static std::string Slashed(std::string path) {
    for (char& c : path)
      if (c == '\\') c = '/';
    return path;
  }
  static platform::OsError Denied() { return platform::ErrorOf(platform::ErrorKind::kAccessDenied); }

  std::string native_;
};

// The number after "key": in a report.
int64_t JsonNumber(const std::string& json, const std::string& key) {
  const size_t k = json.find("\"" + key + "\": ");
  return k == std::string::npos ? -1 : std::stoll(json.substr(k + key.size() + 4));
}

class CliChecks : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sample_ = new TestSample("small-seed7"); }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
  }

  void SetUp() override {
    fs::copy(sample_->PathOf("home"), work.PathOf("home"), fs::copy_options::recursive);
    work.MakeDir("target");
  }

  static std::string Src(const std::string& name) { return sample_->PathOf(name); }
  std::vector<std::string> All() const {
    return {"--home",     work.PathOf("home/"), "--target", work.PathOf("target/"), "--members",
            "--messages", Src("msg/"),          "--files",  Src("files/")};
  }

  int Run(std::vector<std::string> args, const std::vector<std::string>& extra = {}) {
    args.insert(args.end(), extra.begin(), extra.end());
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  // Both folders as they are now.
  std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> Trees() const {
    return {TreeSnapshot(work.Native()), TreeSnapshot(Src(""))};
  }

  static TestSample* sample_;
  TempDir work;
  std::string out, err;
};
TestSample* CliChecks::sample_ = nullptr;

TEST_F(CliChecks, EachCheckRefusesTheRunAndNothingIsWritten) {
  const std::string t = work.PathOf("target/");
  const std::string h = work.PathOf("home/");
  work.MakeDir("bare");
  // Targets and a notes folder, each with one file that cannot be written.
  const std::string t1 = work.PathOf("t1/"), t2 = work.PathOf("t2/"), n = work.PathOf("notes/");
  work.Write("t1/User.dat", std::string(user::kSize, 'u'));
  work.SetReadOnly("t1/User.dat");
  work.Write("t2/File/GAME/FILES.IDX", std::string(files_idx::kSize, '\0'));
  work.SetReadOnly("t2/File/GAME/FILES.IDX");
  work.Write("notes/住所.txt", "note\r\n");
  work.SetReadOnly("notes/住所.txt");
  const std::string kNoWrite = ": the run writes to it, but it cannot be opened for writing (";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string complaint;
  } kCases[] = {
      {"messages look authors up in IDS.BBS",
       {"--home", work.PathOf("bare"), "--target", t, "--messages", Src("msg")},
       "--home " + work.PathOf("bare") + ": no IDS.BBS in this folder (expected ORVANE's member file there)"},
      {"files look uploaders up in IDS.BBS",
       {"--home", work.PathOf("bare"), "--target", t, "--files", Src("files")},
       "--home " + work.PathOf("bare") + ": no IDS.BBS in this folder (expected ORVANE's member file there)"},
      {"target is the message folder",
       {"--home", h, "--target", Src("msg"), "--messages", Src("msg/")},
       "--target " + Src("msg") +
           ": is the folder given to --messages; PELLUX's files would be written among ORVANE's (give another "
           "--target)"},
      {"target is the file folder spelled otherwise",
       {"--home", h, "--target", Src("FILES//"), "--files", Src("files")},
       "--target " + Src("FILES//") +
           ": is the folder given to --files; PELLUX's files would be written among ORVANE's (give another "
           "--target)"},
      {"a read-only User.dat",
       {"--home", h, "--target", t1, "--members"},
       t1 + "User.dat" + kNoWrite + t1 + "User.dat: " + os_text::kDenied + ")"},
      {"a read-only index of a board",
       {"--home", h, "--target", t2, "--files", Src("files")},
       t2 + "File\\GAME\\FILES.IDX" + kNoWrite + t2 + "File\\GAME\\FILES.IDX: " + os_text::kDenied + ")"},
      {"a read-only note file",
       {"--home", h, "--target", t, "--members", "--notes", n},
       n + "住所.txt" + kNoWrite + n + "住所.txt: " + os_text::kDenied + ")"},
  };
  const auto before = Trees();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* dry : {"", "--dry-run"}) {
      SCOPED_TRACE(dry);
      std::vector<std::string> args = c.args;
      if (*dry) args.push_back(dry);
      EXPECT_EQ(Run(args), 2);
      EXPECT_EQ(err, "orvane2pellux-cli: " + c.complaint + "\nnothing was written.\n");
      EXPECT_EQ(out, "");
      EXPECT_TRUE(Trees() == before);
    }
  }
}

TEST_F(CliChecks, AFolderThatCannotBeWrittenIsRefusedByTheRealAndTheDryRun) {
  const std::string t = work.PathOf("target/");
  const struct {
    const char* name;
    std::string denied;
    std::vector<std::string> extra;
    std::string said;
  } kCases[] = {
      {"target",
       work.PathOf("target"),
       {},
       "orvane2pellux-cli: --target " + t + ": cannot be written (" + work.PathOf("target") + ": " + os_text::kDenied +
           ")\nnothing was written.\n"},
      {"notes",
       work.PathOf("notes"),
       {"--notes", work.PathOf("notes")},
       "orvane2pellux-cli: --notes " + work.PathOf("notes") + ": cannot be written (" + work.PathOf("notes") + ": " +
           os_text::kDenied + ")\nnothing was written.\n"},
      // Without the checks the journal meets the target first.
      {"target, without the checks",
       work.PathOf("target"),
       {"--no-checks"},
       "orvane2pellux-cli: no journal can be kept in " + t + ": " + work.PathOf("target") + ": " + os_text::kDenied +
           "\nnothing was written. Without a journal (the run cannot be undone): add --no-journal\n"},
  };
  work.MakeDir("notes");
  const auto before = Trees();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ReadOnlyFolder denied(platform::CurrentDisk(), c.denied);
    platform::ScopedDisk installed(denied);
    for (const char* dry : {"", "--dry-run"}) {
      SCOPED_TRACE(dry);
      std::vector<std::string> extra = c.extra;
      if (*dry) extra.push_back(dry);
      EXPECT_EQ(Run(All(), extra), 2);
      EXPECT_EQ(err, c.said);
      EXPECT_EQ(out, "");
      EXPECT_TRUE(Trees() == before);
    }
  }
}

// The disk below, counting the files made in one folder.
class CountingCreations : public platform::ForwardingDisk {
 public:
  CountingCreations(platform::Disk& below, std::string folder) : ForwardingDisk(below), folder_(std::move(folder)) {}
  platform::OsError Create(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override {
    Note(path);
    return below().Create(path, file);
  }
  platform::OsError CreateNew(const AnsiString& path, std::unique_ptr<platform::DiskFile>* file) override {
    Note(path);
    return below().CreateNew(path, file);
  }
  int made = 0;

 private:
  void Note(const AnsiString& path) {
    if (below().NativePath(path).rfind(folder_, 0) == 0) ++made;
  }
  std::string folder_;
};

// The check that a folder takes a new file never opens a name that is there: a link
// of the probe's name (to a file outside, or to nowhere) and the operator's own file of
// that name keep what they are and hold; a dry run makes no file at all.
TEST_F(CliChecks, TheWritabilityCheckNeverOpensANameThatIsThere) {
  const std::string t = work.PathOf("target/");
  work.Write("outside/victim.txt", "the victim's bytes");
  work.Write("home/.orvane2pellux-probe", "the operator's own file");
  const struct {
    const char* name;
    std::string link_to;  // where target/.orvane2pellux-probe leads; empty: it is a file
  } kCases[] = {
      {"a link to a file outside", "../outside/victim.txt"},
      {"a link to nowhere", "../outside/missing.txt"},
      {"the operator's own file", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    fs::remove(work.PathOf("target/.orvane2pellux-probe"));
    if (c.link_to.empty()) {
      work.Write("target/.orvane2pellux-probe", "the operator's own file");
    } else {
      // Where the file system makes no links (Windows without the right to), the link
      // cases are left out.
      std::error_code no_link;
      fs::create_symlink(c.link_to, work.PathOf("target/.orvane2pellux-probe"), no_link);
      if (no_link) continue;
    }
    for (const char* dry : {"--dry-run", ""}) {
      SCOPED_TRACE(dry);
      const auto before = Trees();
      CountingCreations counting(platform::CurrentDisk(), work.PathOf("target"));
      std::vector<std::string> args = {"--home", work.PathOf("home"), "--target", t, "--members", "--again"};
      if (*dry) args.push_back(dry);
      int code = 0;
      {
        platform::ScopedDisk installed(counting);
        code = Run(args);
      }
      EXPECT_EQ(code, 0) << err;
      EXPECT_EQ(work.Read("outside/victim.txt"), "the victim's bytes");
      EXPECT_FALSE(work.Exists("outside/missing.txt"));
      if (c.link_to.empty())
        EXPECT_EQ(work.Read("target/.orvane2pellux-probe"), "the operator's own file");
      else
        EXPECT_EQ(fs::read_symlink(work.PathOf("target/.orvane2pellux-probe")), fs::path(c.link_to));
      EXPECT_EQ(work.Read("home/.orvane2pellux-probe"), "the operator's own file");
      for (const char* left : {"target/.orvane2pellux-probe-2", "home/.orvane2pellux-probe-2"})
        EXPECT_FALSE(work.Exists(left)) << left;
      if (*dry) {
        EXPECT_EQ(counting.made, 0);
        EXPECT_TRUE(Trees() == before);
      }
    }
    ASSERT_EQ(Run({"--undo", t}), 0) << err;
  }
}

TEST_F(CliChecks, AJournalThatCannotStartRefusesTheRunUnlessNoJournal) {
  work.Write("target/.orvane2pellux", "not a folder");
  const auto before = Trees();
  const std::string t = work.PathOf("target/");
  for (const char* dry : {"", "--dry-run"}) {
    SCOPED_TRACE(dry);
    std::vector<std::string> extra = {"--no-checks"};
    if (*dry) extra.push_back(dry);
    EXPECT_EQ(Run(All(), extra), 2);
    EXPECT_EQ(err, "orvane2pellux-cli: no journal can be kept in " + t + ": " + t +
                       ".orvane2pellux: is no folder\nnothing was written. Without a journal (the run cannot be "
                       "undone): add --no-journal\n");
    EXPECT_TRUE(Trees() == before);
  }
  EXPECT_EQ(Run(All(), {"--no-journal"}), 4) << err;
  EXPECT_NE(err.find("  journal: none was kept (--no-journal): this run cannot be undone\n"), std::string::npos) << err;
  EXPECT_EQ(work.Read("target/.orvane2pellux"), "not a folder");
  EXPECT_TRUE(TargetProblems(t).empty());
}

TEST_F(CliChecks, TheTargetMayBeTheHomeFolder) {
  EXPECT_EQ(Run({"--home", work.PathOf("home"), "--members", "--messages", Src("msg")}), 0) << err;
  EXPECT_TRUE(work.Exists("home/User.dat"));
}

TEST_F(CliChecks, ASecondRunOfTheSameConversionIsRefusedUnlessAgain) {
  const std::string t = work.PathOf("target/");
  ASSERT_EQ(Run(All()), 4) << err;
  const std::vector<platform::RecordedRun> runs = platform::ListRuns(platform::NativeDisk(), work.Ansi() + "target/");
  ASSERT_EQ(runs.size(), 1u);
  const std::string user_size = std::to_string(fs::file_size(work.PathOf("target/User.dat")));
  const std::string boards_size = std::to_string(fs::file_size(work.PathOf("target/Boards.Dat")));
  const std::string fboards_size = std::to_string(fs::file_size(work.PathOf("target/FBoards.Dat")));
  const auto before = Trees();

  // The same steps, or some of them, from the same sources.
  const std::string refusal_head = "orvane2pellux-cli: " + t +
                                   " holds a finished run of the same conversion: run 1 (started " +
                                   runs[0].StartText() + ") converted ";
  const std::string refusal_tail =
      " from the same sources.\nA second run would add every entry, upload, message and note again.\n"
      "  take that run back first: orvane2pellux-cli --undo " +
      platform::ShellQuoted(work.PathOf("target")) +
      "\n  or add the same sources a second time: add --again\nnothing was written.\n";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string steps;
  } kCases[] = {
      {"all again", All(), "members, messages, files"},
      {"a dry run of it",
       [this] {
         auto a = All();
         a.push_back("-n");
         return a;
       }(),
       "members, messages, files"},
      {"the files alone", {"--home", work.PathOf("home"), "--target", t, "--files", Src("files")}, "files"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(err, refusal_head + c.steps + refusal_tail);
    EXPECT_EQ(out, "");
    EXPECT_TRUE(Trees() == before);
  }

  // --again: the dry run and the real run name the lists they replace, and the real
  // run adds the entries a second time.
  const std::string nt = NativeForm(t);
  const std::string replaced = "  replaced: " + nt + "User.dat (" + user_size + " bytes), " + nt + "Boards.Dat (" +
                               boards_size + " bytes), " + nt + "FBoards.Dat (" + fboards_size +
                               " bytes); the journal keeps the old ones\n";
  EXPECT_EQ(Run(All(), {"--again", "--dry-run"}), 4) << err;
  EXPECT_NE(err.find(replaced), std::string::npos) << err;
  EXPECT_TRUE(Trees() == before);
  const auto idx_before = fs::file_size(work.PathOf("target/File/GAME/FILES.IDX"));
  EXPECT_EQ(Run(All(), {"--again"}), 4) << err;
  EXPECT_NE(err.find(replaced), std::string::npos) << err;
  EXPECT_GT(fs::file_size(work.PathOf("target/File/GAME/FILES.IDX")), idx_before + files_idx::kSize);
}

TEST_F(CliChecks, ARunOfOtherStepsOrFromAfterAnUndoIsNotRefused) {
  const std::string t = work.PathOf("target/");
  ASSERT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--messages", Src("msg")}), 0) << err;
  // Other steps.
  ASSERT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--members"}), 0) << err;
  EXPECT_EQ(err.find("replaced:"), std::string::npos) << err;  // User.dat was not there
  // Both runs taken back: nothing finished is left.
  ASSERT_EQ(Run({"--undo", t}), 0) << err;
  ASSERT_EQ(Run({"--undo", t}), 0) << err;
  EXPECT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--messages", Src("msg")}), 0) << err;
}

// A repeat of any finished run the journal holds is refused, not only of the newest;
// and a run over an undo that was begun and did not complete.
TEST_F(CliChecks, ARepeatOfAnEarlierRunOrARunOverAHalfDoneUndoIsRefused) {
  const std::string t = work.PathOf("target/");
  const std::vector<std::string> files = {"--home", work.PathOf("home"), "--target", t, "--files", Src("files")};
  const std::vector<std::string> members = {"--home", work.PathOf("home"), "--target", t, "--members"};
  ASSERT_EQ(Run(files), 4) << err;  // the sample lacks an upload on purpose
  ASSERT_EQ(Run(members), 0) << err;
  auto before = Trees();
  EXPECT_EQ(Run(files), 2);
  EXPECT_NE(err.find(" holds a finished run of the same conversion: run 1 (started "), std::string::npos) << err;
  EXPECT_NE(err.find(") converted files from the same sources."), std::string::npos) << err;
  EXPECT_TRUE(Trees() == before);

  // The newest run's undo begun (its mark recorded) and stopped there.
  const std::vector<platform::RecordedRun> runs = platform::ListRuns(platform::NativeDisk(), work.Ansi() + "target/");
  ASSERT_EQ(runs.size(), 2u);
  {
    std::ofstream journal(work.PathOf("target/.orvane2pellux/") + runs[1].name + "/journal",
                          std::ios::app | std::ios::binary);
    journal << platform::journal::EncodeEntry({platform::journal::Kind::kUndo, {}, {}});
  }
  before = Trees();
  EXPECT_EQ(Run(members), 2);
  EXPECT_NE(err.find("an undo of run 2 (started " + runs[1].StartText() + ") in " + t +
                     " was begun and did not complete; a run over it would convert the same data twice.\n"),
            std::string::npos)
      << err;
  EXPECT_TRUE(Trees() == before);
  EXPECT_EQ(Run({"--undo", t}), 0) << err;
  EXPECT_EQ(Run(members), 0) << err;
}

TEST_F(CliChecks, ARunIntoACopiedTreeIsRefusedWhileItHoldsTheOriginalsJournal) {
  const std::string t = work.PathOf("target/"), copy = work.PathOf("copy/");
  ASSERT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--members"}), 0) << err;
  fs::copy(work.PathOf("target"), work.PathOf("copy"), fs::copy_options::recursive);
  const std::vector<std::string> messages = {"--home", work.PathOf("home"), "--target", copy, "--messages", Src("msg")};
  const auto before = Trees();
  for (const char* dry : {"", "--dry-run"}) {
    SCOPED_TRACE(dry);
    EXPECT_EQ(Run(messages, *dry ? std::vector<std::string>{dry} : std::vector<std::string>{}), 2);
    EXPECT_EQ(err.rfind("orvane2pellux-cli: the journal in " + copy + " belongs to ", 0), 0u) << err;
    EXPECT_NE(err.find(" (this folder is a copy, or was moved): a run here could not be undone.\n"
                       "  To delete that journal first: "),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(" --forget "), std::string::npos) << err;
    EXPECT_TRUE(Trees() == before);
  }
  // Once the copy's journal is forgotten, a run there keeps its own, which undoes it.
  ASSERT_EQ(Run({"--forget", copy}), 0) << err;
  EXPECT_EQ(Run(messages), 0) << err;
  EXPECT_EQ(Run({"--undo", copy}), 0) << err;
  EXPECT_FALSE(work.Exists("copy/MES"));
  EXPECT_TRUE(work.Exists("copy/User.dat"));
}

// Two file boards that share one folder, the first with thousands of entries: the
// second board reads back the index the first wrote, from far before its end.
TEST(DryRunOnSharedFolders, SaysExactlyWhatTheRealRunSays) {
  TempDir sample;
  sample::Options options;
  options.shape.members = 40;
  options.shape.file_boards = 2;
  options.shape.files_per_board = 1500;
  options.shape.max_file_size = 64;
  options.seed = 3;
  options.out = sample.Native() + "s";
  sample::Generate(options);
  // Board 2 stored where board 1 is.
  std::string list = sample.Read("s/files/FBOARDS.CFG");
  constexpr size_t kRecord = 129, kPath = 37, kPathBytes = 92;
  list.replace(2 * kRecord + kPath, kPathBytes, list.substr(kRecord + kPath, kPathBytes));
  sample.Write("s/files/FBOARDS.CFG", list);

  std::string out, err;
  auto run = [&](const TempDir& dir, std::vector<std::string> extra) {
    std::vector<std::string> args = {"--home",  sample.PathOf("s/home"),  "--target", dir.PathOf("t"),
                                     "--files", sample.PathOf("s/files"), "--report", dir.PathOf("report.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [&](std::string_view s) { out += s; }, [&](std::string_view s) { err += s; }, &ProgramSteps::Make);
  };
  // The same texts with the folders' names and the run's own figures left out.
  auto comparable = [](std::string text, const TempDir& dir) {
    text = FolderReplaced(text, dir.Native(), "DIR/");
    text = std::regex_replace(text, std::regex("  elapsed: [0-9.]+ s\n| of a dry run \\(nothing was written\\)"), "");
    text = std::regex_replace(text, std::regex("  (journal|dry run): [^\n]*\n"), "");
    // The report's times, and its run (none for a dry run).
    text = std::regex_replace(text, std::regex("\"(started|ended)\": \"[^\"]*\", "), "");
    text = std::regex_replace(text, std::regex("\"run\": (null|\\{[^}]*\\}), "), "");
    return std::regex_replace(text, std::regex("\"(elapsed_seconds|dry_run)\": [^,]*, "), "");
  };
  TempDir dry, real;
  dry.MakeDir("t");
  real.MakeDir("t");
  const auto before = TreeSnapshot(dry.Native() + "t");
  const int dry_code = run(dry, {"--dry-run"});
  const std::string dry_out = comparable(out, dry), dry_err = comparable(err, dry);
  EXPECT_TRUE(TreeSnapshot(dry.Native() + "t") == before);
  const int real_code = run(real, {});
  EXPECT_EQ(dry_code, real_code);
  EXPECT_NE(real_code, 1) << err;
  EXPECT_EQ(dry_out, comparable(out, real));
  EXPECT_EQ(dry_err, comparable(err, real));
  EXPECT_EQ(comparable(dry.Read("report.json"), dry), comparable(real.Read("report.json"), real));
  // Both boards went into the one index.
  EXPECT_EQ(JsonNumber(real.Read("report.json"), "entries"), 3000);
  EXPECT_GT(fs::file_size(real.PathOf("t/File/GAME/FILES.IDX")), 1500u * files_idx::kSize);
}

}  // namespace

namespace {

// An output file named over what the run reads or writes is refused before anything is
// written, in a dry run too.
TEST_F(CliChecks, AnOutputFileOverTheRunsInputsOrOutputsIsRefused) {
  const std::string t = work.PathOf("target/");
  ASSERT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--members"}), 0) << err;
  const std::string journal_file =
      work.PathOf("target/.orvane2pellux/") +
      fs::directory_iterator(work.PathOf("target/.orvane2pellux"))->path().filename().string() + "/journal";
  const struct {
    const char* name;
    std::vector<std::string> outputs;
    std::string clash;  // what the complaint names
  } kCases[] = {
      {"the member file", {"--report", work.PathOf("home/IDS.BBS")}, work.PathOf("home/IDS.BBS")},
      {"the member file, another case", {"--report", work.PathOf("home/ids.bbs")}, work.PathOf("home/IDS.BBS")},
      {"a message source", {"--log-file", Src("msg/MESS01.BBS")}, Src("msg")},
      {"a list the run writes", {"--report", t + "User.dat"}, t + "User.dat"},
      {"inside the message store", {"--log-file", t + "MES/run.log"}, t + "MES"},
      {"inside the journal", {"--report", journal_file}, t + ".orvane2pellux"},
      {"a note file", {"--log-file", work.PathOf("home/住所.txt")}, work.PathOf("home/住所.txt")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    for (const char* dry : {"--dry-run", "--again"}) {
      const auto before = Trees();
      std::vector<std::string> args = {"--home",    work.PathOf("home"), "--target", t,
                                       "--members", "--messages",        Src("msg"), dry};
      args.insert(args.end(), c.outputs.begin(), c.outputs.end());
      EXPECT_EQ(Run(args), 2);
      EXPECT_NE(err.find(": would write over " + c.clash + ", which the run reads or writes"), std::string::npos)
          << err;
      EXPECT_NE(err.find("nothing was written.\n"), std::string::npos) << err;
      EXPECT_TRUE(Trees() == before);
    }
  }
  const std::string same = work.PathOf("run.txt");
  EXPECT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--members", "--again", "-n", "--log-file", same,
                 "--report", same}),
            2);
  EXPECT_NE(err.find("--log-file and --report name the same file: " + same), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(same));
  // Beside the sources and the target: written.
  EXPECT_EQ(Run({"--home", work.PathOf("home"), "--target", t, "--members", "--again", "--report",
                 work.PathOf("run.json"), "--log-file", t + "run.log"}),
            0)
      << err;
  EXPECT_TRUE(fs::exists(work.PathOf("run.json")));
}

}  // namespace
