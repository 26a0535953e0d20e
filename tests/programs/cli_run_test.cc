// The command line with the program's own steps on the sample data: the summary and the
// report against the log and the sample, the dry run against a real run, the notes
// folder, the exit status of real runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>

#include "cli/command_line.h"
#include "messages/mes_idx_record.h"
#include "platform/codepage.h"
#include "platform/file_services.h"
#include "programs/program_steps.h"
#include "sample_generator.h"
#include "support/native_form.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

// The records marked deleted that the message indexes of a target hold.
int64_t DeletedInIndexes(const std::string& mes_folder) {
  int64_t deleted = 0;
  for (const auto& entry : fs::directory_iterator(mes_folder)) {
    if (entry.path().extension() != ".IDX") continue;
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string idx((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (size_t at = 0; at + mes_idx::kSize <= idx.size(); at += mes_idx::kSize)
      deleted += idx[at + mes_idx::kDeleted] != 0;
  }
  return deleted;
}

// The number after "key": inside the object that follows "section": in a report.
int64_t JsonNumber(const std::string& json, const std::string& section, const std::string& key) {
  const size_t at = json.find("\"" + section + "\": {");
  if (at == std::string::npos) return -1;
  const size_t end = json.find('}', at);
  const size_t k = json.find("\"" + key + "\": ", at);
  if (k == std::string::npos || k > end) return -1;
  return std::stoll(json.substr(k + key.size() + 4));
}

int64_t CountLines(const std::string& text, const std::regex& pattern) {
  int64_t n = 0;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) n += std::regex_search(line, pattern) ? 1 : 0;
  return n;
}

int64_t Count(const std::string& text, const std::string& part) {
  int64_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

// The summary without the lines that differ from run to run or between a dry and a
// real run: the time and the dry run's own lines.
std::string Comparable(std::string summary) {
  summary = std::regex_replace(summary, std::regex("  elapsed: [0-9.]+ s\n"), "");
  summary = std::regex_replace(summary, std::regex(" of a dry run \\(nothing was written\\)"), "");
  summary = std::regex_replace(summary, std::regex("  journal: [^\n]*\n"), "");
  return std::regex_replace(summary, std::regex("  dry run: [^\n]*\n"), "");
}

class CliRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sample_ = new TestSample("small-seed1");
    written_ = &sample_->Written();
  }
  static void TearDownTestSuite() {
    delete sample_;
    sample_ = nullptr;
    written_ = nullptr;
  }

  // A work folder with its own home (the member file) and an empty target.
  void SetUp() override { Prepare(work); }

  void Prepare(const TempDir& dir) {
    fs::copy(sample_->PathOf("home"), dir.PathOf("home"), fs::copy_options::recursive);
    dir.MakeDir("target");
  }

  std::vector<std::string> All(const TempDir& dir) const {
    return {"--home",     dir.PathOf("home/"), "--target", dir.PathOf("target/"), "--members",
            "--messages", Src("msg/"),         "--files",  Src("files/")};
  }
  static std::string Src(const std::string& name) { return sample_->PathOf(name); }

  int Run(std::vector<std::string> args, std::vector<std::string> extra = {}) {
    args.insert(args.end(), extra.begin(), extra.end());
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  std::string Summary() const { return err.substr(err.find("orvane2pellux-cli: summary")); }

  static TestSample* sample_;
  static const sample::Summary* written_;
  TempDir work;
  std::string out, err;
};
TestSample* CliRun::sample_ = nullptr;
const sample::Summary* CliRun::written_ = nullptr;

TEST_F(CliRun, TheSummaryCountsWhatTheLogSaysAndTheSampleHolds) {
  const sample::Summary& s = *written_;
  ASSERT_GT(s.missing_files, 0);
  const int code = Run(All(work), {"--report", work.PathOf("report.json")});
  EXPECT_EQ(code, 4) << err;
  const std::string json = work.Read("report.json");

  // Against the log.
  EXPECT_EQ(JsonNumber(json, "members", "converted"), CountLines(out, std::regex("^ID    =")));
  EXPECT_EQ(JsonNumber(json, "messages", "stored"), CountLines(out, std::regex("^#[0-9]+ ")));
  EXPECT_EQ(JsonNumber(json, "files", "copied") + JsonNumber(json, "files", "descriptions_copied"),
            Count(out, "コピーしました。"));
  EXPECT_EQ(JsonNumber(json, "files", "not_copied"), Count(out, "コピーできませんでした。(削除ファイルにしました)"));
  EXPECT_EQ(JsonNumber(json, "files", "flagged") - JsonNumber(json, "files", "not_copied"),
            Count(out, "削除ファイルはコピーしません。"));
  EXPECT_EQ(JsonNumber(json, "message_boards", "converted"),
            Count(out, ".BBSの処理を開始します。") - JsonNumber(json, "files", "boards_converted"));

  // Against the sample.
  EXPECT_EQ(JsonNumber(json, "members", "read"), s.members);
  EXPECT_EQ(JsonNumber(json, "members", "converted"), s.members);
  EXPECT_EQ(JsonNumber(json, "members", "dropped_level"), 0);
  EXPECT_EQ(JsonNumber(json, "members", "over_limit"), 0);
  EXPECT_EQ(JsonNumber(json, "messages", "boards_converted"), s.message_boards);
  EXPECT_EQ(JsonNumber(json, "messages", "stored"), s.messages);
  // A deleted message is written over by the next one; those left stand at a board's end.
  const int64_t deleted = DeletedInIndexes(work.PathOf("target/MES"));
  EXPECT_LE(deleted, s.deleted_messages);
  EXPECT_EQ(JsonNumber(json, "messages", "deleted"), deleted);
  EXPECT_EQ(JsonNumber(json, "message_boards", "invisible"), 1);
  EXPECT_EQ(JsonNumber(json, "message_boards", "reserved"), 1);
  EXPECT_EQ(JsonNumber(json, "files", "boards_converted"), s.file_boards);
  EXPECT_EQ(JsonNumber(json, "files", "entries"), s.file_entries);
  EXPECT_EQ(JsonNumber(json, "files", "flagged"), s.deleted_entries + s.missing_files);
  EXPECT_EQ(JsonNumber(json, "files", "not_copied"), s.missing_files);
  EXPECT_EQ(JsonNumber(json, "file_boards", "invisible"), 1);
  EXPECT_NE(json.find("\"exit_status\": 4,"), std::string::npos);
  EXPECT_NE(json.find("\"not_arrived\": " + std::to_string(s.missing_files) + "}"), std::string::npos) << json;

  // The same counts in the summary on stderr, with the names of what did not arrive.
  const std::string summary = Summary();
  EXPECT_NE(summary.find("  messages: " + std::to_string(s.messages) + " stored, " + std::to_string(deleted) +
                         " of them marked deleted\n"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  not converted (" + std::to_string(s.missing_files) + "):\n    upload not copied"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("  exit status 4: completed, but something of the source did not arrive\n"),
            std::string::npos);
}

// The last drawing of a step's progress line: what follows its last "\r" + step + " "
// up to the next "\r" or line end.
std::string LastDrawing(const std::string& err, const std::string& step) {
  const size_t at = err.rfind("\r" + step + " ");
  if (at == std::string::npos) return "";
  return err.substr(at + 1, err.find_first_of("\r\n", at + 1) - at - 1);
}

// A count as the progress line writes it, with thousands separated.
std::string Thousands(int64_t n) {
  std::string digits = std::to_string(n);
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(static_cast<size_t>(at), ",");
  return digits;
}

TEST_F(CliRun, TheProgressLineCountsTheRecordsAndBoardsTheRunReads) {
  const sample::Summary& s = *written_;
  ASSERT_EQ(Run(All(work), {"--progress"}), 4) << err;
  // Each step drawn whole as it ended: its boards, every record it read.
  const std::string members = LastDrawing(err, "members");
  EXPECT_EQ(members.rfind("members  " + Thousands(s.members) + "/" + Thousands(s.members) + " items  ", 0), 0u)
      << members;
  EXPECT_NE(members.find("  100%  "), std::string::npos) << members;
  // The boards each step started, as its log says: those whose files are missing too.
  const size_t file_list = out.find("FBOARDS.CFGを開いて処理を開始します\n");
  ASSERT_NE(file_list, std::string::npos) << out;
  const std::string kStart = "のコンバート開始\n";
  const int64_t message_boards = Count(out.substr(0, file_list), kStart);
  const int64_t file_boards = Count(out.substr(file_list), kStart);
  EXPECT_GT(message_boards, s.message_boards);  // the sample has a board without its files
  const struct {
    const char* step;
    int64_t boards;
    int records;
  } kBoardSteps[] = {{"messages", message_boards, s.messages}, {"files", file_boards, s.file_entries}};
  for (const auto& c : kBoardSteps) {
    SCOPED_TRACE(c.step);
    const std::string drawn = LastDrawing(err, c.step);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(drawn, m, std::regex("^[a-z]+ ([0-9]+)/([0-9]+) .*  ([0-9,]+) items  "))) << drawn;
    EXPECT_EQ(m[1], m[2]);
    EXPECT_EQ(m[2], std::to_string(c.boards));
    EXPECT_EQ(m[3], Thousands(c.records));
    EXPECT_NE(drawn.find("  100%  "), std::string::npos) << drawn;
  }
}

TEST_F(CliRun, BoardsTitledWithAHashAreCountedAsTheirMessages) {
  // Every board of the list titled "#<n> なんでも掲示板"; the message files as generated.
  fs::copy(Src("msg"), work.PathOf("msg"), fs::copy_options::recursive);
  std::string list = work.Read("msg/BOARDS.CFG");
  for (size_t n = 1; (n + 1) * 129 <= list.size(); ++n) {
    const std::string title = platform::Ansi("#" + std::to_string(n) + " なんでも掲示板");
    list[n * 129] = static_cast<char>(title.size());
    list.replace(n * 129 + 1, title.size(), title);
  }
  work.Write("msg/BOARDS.CFG", list);
  ASSERT_EQ(Run({"--home", work.PathOf("home/"), "--target", work.PathOf("target/"), "--messages", work.PathOf("msg/"),
                 "--report", work.PathOf("report.json")}),
            0)
      << err;
  ASSERT_NE(out.find("#1 なんでも掲示板のコンバート開始\n"), std::string::npos) << out;
  const std::string json = work.Read("report.json");
  EXPECT_EQ(JsonNumber(json, "messages", "stored"), written_->messages);
  // The log's lines that look like a message: the messages and each board's start line.
  EXPECT_GT(CountLines(out, std::regex("^#[0-9]+ ")), written_->messages + written_->message_boards);
  EXPECT_NE(Summary().find("  messages: " + std::to_string(written_->messages) + " stored, "), std::string::npos)
      << Summary();
}

TEST_F(CliRun, FiltersAndNotesAreCountedByWhatTheNotesSay) {
  ASSERT_EQ(Run({"--home", work.PathOf("home/"), "--target", work.PathOf("target/"), "--members", "--min-level", "2",
                 "--inactive-since", "1998/01/01", "--report", work.PathOf("report.json")}),
            0)
      << err;
  const std::string json = work.Read("report.json");
  const std::string dropped = platform::Cp932ToUtf8(work.Read("home/削除会員.txt"));
  const int64_t level = JsonNumber(json, "members", "dropped_level");
  const int64_t date = JsonNumber(json, "members", "dropped_date");
  EXPECT_GT(level, 0);
  EXPECT_GT(date, 0);
  EXPECT_EQ(level, CountLines(dropped, std::regex(":ﾚﾍﾞﾙが2以下 ")));
  EXPECT_EQ(level + date, Count(dropped, "\r\n"));
  EXPECT_EQ(JsonNumber(json, "members", "converted"), CountLines(out, std::regex("^ID    =")));
  EXPECT_EQ(JsonNumber(json, "members", "read"), written_->members);
  EXPECT_EQ(level + date + JsonNumber(json, "members", "converted"), written_->members);
  for (const char* note : {"ﾊﾟｽﾜｰﾄﾞ.txt", "住所.txt", "趣味.txt", "メモ.txt"}) {
    SCOPED_TRACE(note);
    ASSERT_TRUE(work.Exists(std::string("home/") + note));
    EXPECT_NE(json.find("\"" + std::string(note) +
                        "\": " + std::to_string(Count(work.Read(std::string("home/") + note), "\r\n"))),
              std::string::npos)
        << json;
  }
}

TEST_F(CliRun, ADryRunChangesNothingAndSaysWhatARealRunSays) {
  // Both targets hold a converted run already; the second is a copy of the first, without
  // its journal.
  ASSERT_EQ(Run(All(work)), 4) << err;
  TempDir copy;
  // Entry by entry: not every system's library copies a folder into an existing one.
  for (const auto& entry : fs::directory_iterator(work.Native()))
    fs::copy(entry.path(), fs::path(copy.Native()) / entry.path().filename(), fs::copy_options::recursive);
  // The copy's journal would be the original's, which no run may add to: it goes.
  fs::remove_all(copy.PathOf("target/.orvane2pellux"));
  const auto before = TreeSnapshot(work.Native());
  const auto sample_before = TreeSnapshot(Src(""));

  const int dry_code = Run(All(work), {"--again", "--dry-run", "--report", copy.PathOf("dry.json")});
  const std::string dry_out = out;
  const std::string dry_summary = Summary();
  EXPECT_TRUE(TreeSnapshot(work.Native()) == before);
  EXPECT_TRUE(TreeSnapshot(Src("")) == sample_before);

  const int real_code = Run(All(copy), {"--again"});
  EXPECT_EQ(dry_code, real_code);
  EXPECT_FALSE(TreeSnapshot(copy.Native()) == before);  // the real run did write
  // The same log and summary, the folders' names apart.
  EXPECT_EQ(FolderReplaced(out, copy.Native(), "DIR/"), FolderReplaced(dry_out, work.Native(), "DIR/"));
  EXPECT_EQ(FolderReplaced(Comparable(Summary()), copy.Native(), "DIR/"),
            FolderReplaced(Comparable(dry_summary), work.Native(), "DIR/"));
  EXPECT_NE(dry_summary.find("summary of a dry run (nothing was written)\n"), std::string::npos);
  EXPECT_NE(dry_summary.find("  dry run: no file, folder or note was written and no journal is kept\n"),
            std::string::npos);
  EXPECT_NE(copy.Read("dry.json").find("\"dry_run\": true"), std::string::npos);
}

TEST_F(CliRun, ADryRunOnAnEmptyTargetLogsWhatTheRealRunLogs) {
  TempDir copy;
  Prepare(copy);
  const auto before = TreeSnapshot(work.Native());
  const int dry_code = Run(All(work), {"-n"});
  const std::string dry_out = out;
  const std::string dry_summary = Summary();
  EXPECT_TRUE(TreeSnapshot(work.Native()) == before);
  EXPECT_EQ(Run(All(copy)), dry_code);
  EXPECT_EQ(FolderReplaced(out, copy.Native(), "DIR/"), FolderReplaced(dry_out, work.Native(), "DIR/"));
  EXPECT_EQ(FolderReplaced(Comparable(Summary()), copy.Native(), "DIR/"),
            FolderReplaced(Comparable(dry_summary), work.Native(), "DIR/"));
  EXPECT_TRUE(TargetProblems(copy.PathOf("target")).empty());
}

TEST_F(CliRun, NotesGoWhereTheyAreToldAndTheHomeStaysAsItWas) {
  work.MakeDir("notes");
  const auto home_before = TreeSnapshot(work.PathOf("home"));
  ASSERT_EQ(Run({"--home", work.PathOf("home"), "--target", work.PathOf("target"), "--members", "--notes",
                 work.PathOf("notes"), "--min-level", "2"}),
            0)
      << err;
  EXPECT_TRUE(TreeSnapshot(work.PathOf("home")) == home_before);
  for (const char* note : {"ﾊﾟｽﾜｰﾄﾞ.txt", "住所.txt", "趣味.txt", "メモ.txt", "削除会員.txt"})
    EXPECT_TRUE(work.Exists(std::string("notes/") + note)) << note;
}

TEST_F(CliRun, TheExitStatusOfRealRuns) {
  // Messages alone arrive whole.
  EXPECT_EQ(Run({"--home", work.PathOf("home"), "--target", work.PathOf("target"), "--messages", Src("msg")}), 0)
      << err;
  EXPECT_NE(Summary().find("  exit status 0: completed\n"), std::string::npos);
  // Without the member file the checks refuse the run, and without the checks every
  // board stops at its first message.
  TempDir bare;
  bare.MakeDir("home");
  bare.MakeDir("target");
  EXPECT_EQ(Run({"--home", bare.PathOf("home"), "--target", bare.PathOf("target"), "--messages", Src("msg")}), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: --home " + bare.PathOf("home") +
                     ": no IDS.BBS in this folder (expected ORVANE's member file there)\nnothing was written.\n");
  EXPECT_EQ(
      Run({"--home", bare.PathOf("home"), "--target", bare.PathOf("target"), "--messages", Src("msg"), "--no-checks"}),
      4);
  EXPECT_EQ(Count(out, "IDS.BBSファイルがねぇから変換中止ね\n"), written_->message_boards);
  // A file board whose folder name cannot be used.
  bare.MakeDir("files");
  std::string record(129, '\0');
  record[34] = 0;  // write level
  const std::string path = "C:\\..\\";
  record[37] = static_cast<char>(path.size());
  record.replace(38, path.size(), path);
  bare.Write("files/FBOARDS.CFG", std::string(129, '\0') + record);
  EXPECT_EQ(Run({"--home", bare.PathOf("home"), "--target", bare.PathOf("target"), "--files", bare.PathOf("files"),
                 "--no-checks"}),
            4);
  EXPECT_NE(out.find("ﾌｫﾙﾀﾞ名..は使用できないため変換しません\n"), std::string::npos) << out;
  EXPECT_NE(Summary().find("    file board ..: its folder name cannot be used, the board was not converted\n"),
            std::string::npos)
      << Summary();
}

TEST_F(CliRun, QuietPrintsOnlyWhatDidNotArriveAndTheLogFileHoldsEverything) {
  TempDir copy;
  Prepare(copy);
  ASSERT_EQ(Run(All(work), {"--quiet", "--log-file", work.PathOf("run.log")}), 4);
  const std::string quiet = out;
  // The missing board files and list, each failed copy with its names, the closing text.
  EXPECT_EQ(Count(quiet, "\n"), 2 + 3 * written_->missing_files + 1) << quiet;
  EXPECT_EQ(Count(quiet, "コピーできませんでした。(削除ファイルにしました)\n"), written_->missing_files);
  EXPECT_EQ(quiet.find("ID    ="), std::string::npos);
  EXPECT_EQ(quiet.substr(quiet.size() - 37), "変換作業を終了しました。\n");
  ASSERT_EQ(Run(All(copy)), 4);
  EXPECT_EQ(std::regex_replace(out, std::regex(copy.Native()), work.Native()), work.Read("run.log"));
}

}  // namespace
