// The command line in the operator's language: real runs of the program with the
// locale set as a shell would set it. Japanese under a Japanese locale or --lang ja,
// English under the C locale or --lang en; the log and every file written the same
// bytes in both.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "boards/board_rec.h"
#include "disk_layers/journal_format.h"
#include "support/target_checks.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

struct Result {
  int code = -1;
  std::string out, err;
};

// Runs the command line with only the environment given (and PATH), as a shell would
// start it.
Result RunCli(const TempDir& dir, const std::vector<std::string>& env, const std::vector<std::string>& args) {
  const std::string out_path = dir.PathOf("stdout"), err_path = dir.PathOf("stderr");
  const pid_t pid = fork();
  if (pid == 0) {
    const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<std::string> all_env = env;
    all_env.push_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp, argv = {const_cast<char*>(ORVANE_CLI)};
    for (const std::string& e : all_env) envp.push_back(const_cast<char*>(e.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    envp.push_back(nullptr);
    argv.push_back(nullptr);
    execve(ORVANE_CLI, argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  Result r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = dir.Read("stdout");
  r.err = dir.Read("stderr");
  return r;
}

const std::vector<std::string> kJapanese = {"LANG=ja_JP.UTF-8"};
const std::vector<std::string> kC = {"LANG=C"};

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

TEST(Language, TheHelpFollowsTheLocaleAsGettextReadsItAndLangOverrides) {
  TempDir dir;
  const struct {
    std::vector<std::string> env;
    std::vector<std::string> args;
    bool japanese;
  } kCases[] = {
      {kJapanese, {"--help"}, true},
      {{"LANG=ja_JP.utf8"}, {"--help"}, true},
      {kC, {"--help"}, false},
      {{}, {"--help"}, false},
      {{"LANG=C", "LC_ALL=ja_JP.UTF-8"}, {"--help"}, true},       // LC_ALL before LANG
      {{"LANG=C", "LC_MESSAGES=ja_JP.UTF-8"}, {"--help"}, true},  // LC_MESSAGES before LANG
      {{"LANG=ja_JP.UTF-8", "LC_MESSAGES=C"}, {"--help"}, false},
      {{"LANG=ja_JP.UTF-8", "LC_ALL=C"}, {"--help"}, false},
      {{"LANG=C.UTF-8", "LANGUAGE=ja"}, {"--help"}, true},          // LANGUAGE before the locale
      {{"LANG=ja_JP.UTF-8", "LANGUAGE=fr:en"}, {"--help"}, false},  // a language without a catalogue
      {{"LANG=fr_FR.UTF-8"}, {"--help"}, false},
      {kC, {"--lang", "ja", "--help"}, true},
      {kC, {"--help", "--lang=ja"}, true},
      {kJapanese, {"--lang", "en", "--help"}, false},
      {{"LANG=C", "LANGUAGE=ja"}, {"--lang=ja", "--help"}, true},
  };
  for (const auto& c : kCases) {
    const Result r = RunCli(dir, c.env, c.args);
    std::string env;
    for (const std::string& e : c.env) env += e + " ";
    EXPECT_EQ(r.code, 0) << env << r.err;
    EXPECT_EQ(Has(r.out, "使い方: orvane2pellux-cli"), c.japanese) << env << r.out;
    EXPECT_EQ(Has(r.out, "usage: orvane2pellux-cli"), !c.japanese) << env << r.out;
    // The exit-status table and the journal's options too, and no message left in English.
    EXPECT_EQ(Has(r.out, "終了コード:\n"), c.japanese) << env;
    EXPECT_EQ(Has(r.out, "  130   Ctrl-C で停止\n"), c.japanese) << env;
    EXPECT_EQ(Has(r.out, "TARGET に記録された最後の実行を取り消す"), c.japanese) << env;
    EXPECT_EQ(Has(r.out, "print this help"), !c.japanese) << env;
  }
}

TEST(Language, ComplaintsAndTheSystemsOwnReasonsSpeakTheSameLanguage) {
  TempDir dir;
  dir.Write("plain", "x");
  const std::string missing = dir.PathOf("missing");
  const std::string under_file = dir.PathOf("plain/log.txt");
  const struct {
    std::vector<std::string> env;
    std::vector<std::string> args;
    int code;
    std::string err;
  } kCases[] = {
      {kJapanese,
       {"--target", missing, "--messages", missing},
       2,
       "orvane2pellux-cli: --target " + missing + ": そのフォルダはありません\n"},
      {kC,
       {"--target", missing, "--messages", missing},
       2,
       "orvane2pellux-cli: --target " + missing + ": no such folder\n"},
      {kJapanese,
       {"--min-level", "x", "--members", "--home", dir.Native()},
       2,
       "--min-level 'x': 整数として読めません。3 のように書いてください（'x' は数値ではありません）"},
      {kJapanese,
       {"--mesages", missing},
       2,
       "'--mesages' というオプションはありません。--messages のことですか？\n使い方:"},
      {kC, {"--mesages", missing}, 2, "unknown option '--mesages'; did you mean --messages?\nusage:"},
      {kC, {"--lang", "de", "--help"}, 2, "orvane2pellux-cli: --lang takes ja or en, not 'de'\n"},
      {kJapanese, {"--undo", missing}, 2, "orvane2pellux-cli: そのフォルダはありません: " + missing + "\n"},
      {kJapanese, {"--lang", "en", "--undo", missing}, 2, "orvane2pellux-cli: no such folder: " + missing},
      // A complaint made while the arguments are read speaks --lang's language, wherever
      // --lang stands.
      {kJapanese,
       {"--lang", "en", "--target", "t\" --members", "--members"},
       2,
       "orvane2pellux-cli: --target: 't\" --members' holds the options that followed it"},
      {kC,
       {"--undo", "t\" --run 2", "--lang", "ja"},
       2,
       "orvane2pellux-cli: --undo: 't\" --run 2' 後に続くオプションまで"},
      // The operating system's reason in the language of the message around it.
      {kJapanese,
       {"--messages", dir.Native(), "--no-checks", "--log-file", under_file},
       2,
       "--log-file " + under_file + ": 書き込めません（" + under_file + ": ディレクトリではありません）"},
      {kC,
       {"--messages", dir.Native(), "--no-checks", "--log-file", under_file},
       2,
       "--log-file " + under_file + ": cannot be written (" + under_file + ": Not a directory)"},
      {kC,
       {"--lang", "ja", "--messages", dir.Native(), "--no-checks", "--log-file", under_file},
       2,
       "書き込めません（" + under_file + ": ディレクトリではありません）"},
      {kJapanese,
       {"--lang", "en", "--messages", dir.Native(), "--no-checks", "--log-file", under_file},
       2,
       "cannot be written (" + under_file + ": Not a directory)"},
  };
  for (const auto& c : kCases) {
    const Result r = RunCli(dir, c.env, c.args);
    EXPECT_EQ(r.code, c.code) << c.args[0] << " " << r.err;
    EXPECT_TRUE(Has(r.err, c.err)) << c.err << "\n-- got --\n" << r.err;
  }
}

// A run over the sample data in each language, into its own copy of the home folder and
// its own target, then taken back.
class LanguageRun : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { sample_ = new TestSample("small-seed3"); }
  static void TearDownTestSuite() { delete sample_; }

  Result Convert(const std::string& name, const std::vector<std::string>& env, std::vector<std::string> extra = {}) {
    work.MakeDir(name);
    fs::copy(sample_->PathOf("home"), work.PathOf(name + "/home"), fs::copy_options::recursive);
    work.MakeDir(name + "/target");
    std::vector<std::string> args = {"--home",
                                     work.PathOf(name + "/home/"),
                                     "--target",
                                     work.PathOf(name + "/target/"),
                                     "--members",
                                     "--messages",
                                     sample_->PathOf("msg/"),
                                     "--files",
                                     sample_->PathOf("files/"),
                                     "--report",
                                     work.PathOf(name + "/report.json")};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(work, env, args);
  }

  // The files a run wrote, its journal left out (it names the run's time), and in the
  // board files the last date, which a board without entries
  // takes from the moment of the run.
  std::map<std::string, std::string> Written(const std::string& name) {
    std::map<std::string, std::string> files;
    for (auto [path, bytes] : TreeSnapshot(work.PathOf(name))) {
      if (path.find(".orvane2pellux/") != std::string::npos || path.find("report.json") != std::string::npos) continue;
      if (path.ends_with("/Boards.Dat") || path.ends_with("/FBoards.Dat"))
        for (size_t at = board::kLastDate; at + 8 <= bytes.size(); at += board::kSize) bytes.replace(at, 8, 8, '\0');
      files[path] = bytes;
    }
    return files;
  }

  static TestSample* sample_;
  TempDir work;
};
TestSample* LanguageRun::sample_ = nullptr;

TEST_F(LanguageRun, TheSummaryAndTheUndoSpeakJapaneseWhileTheLogAndTheFilesStayTheSame) {
  const Result en = Convert("en", kC);
  const Result ja = Convert("ja", kJapanese);
  const Result ja_raw = Convert("raw", {"LANG=C"}, {"--lang", "ja", "--raw-log"});
  ASSERT_EQ(en.code, 4) << en.err;
  ASSERT_EQ(ja.code, 4) << ja.err;
  ASSERT_EQ(ja_raw.code, 4) << ja_raw.err;

  // The log, the targets and the notes: byte for byte (the log names its own folders).
  auto log_of = [&](const Result& r, const std::string& name) {
    std::string log = r.out;
    const std::string folder = work.PathOf(name + "/"), as = work.PathOf("en/");
    for (size_t at = log.find(folder); at != std::string::npos; at = log.find(folder, at + as.size()))
      log.replace(at, folder.size(), as);
    return log;
  };
  EXPECT_TRUE(log_of(ja, "ja") == en.out) << "the log differs between the languages";
  EXPECT_GT(en.out.size(), 1000u);
  const auto en_files = Written("en"), ja_files = Written("ja");
  EXPECT_TRUE(en_files == ja_files) << "the files written differ between the languages";
  EXPECT_GT(en_files.size(), 20u);

  // The summary in Japanese, its numbers those of the English one.
  EXPECT_TRUE(Has(en.err, "orvane2pellux-cli: summary\n  members: ")) << en.err;
  EXPECT_TRUE(Has(ja.err, "orvane2pellux-cli: 実行結果のまとめ\n  会員: ")) << ja.err;
  EXPECT_TRUE(Has(ja.err, "  終了コード 4: 完了（ただし移行できなかったものがあります）\n")) << ja.err;
  EXPECT_TRUE(Has(ja.err, "アップロードをコピーできませんでした（登録は削除扱い）: ")) << ja.err;
  EXPECT_FALSE(Has(ja.err, "converted")) << ja.err;
  // Every number of the summary (counts, board numbers, names) found in both, the time
  // left out.
  auto numbers = [](const std::string& text) {
    std::vector<std::string> found;
    const std::regex number(R"(\d+)");
    for (std::sregex_iterator it(text.begin(), text.end(), number), end; it != end; ++it) found.push_back((*it)[0]);
    std::sort(found.begin(), found.end());
    return found;
  };
  // The journal's size is left out too: it holds the run's report, whose texts are in
  // the run's language.
  EXPECT_EQ(numbers(std::regex_replace(std::regex_replace(ja.err, std::regex("所要時間: .*"), ""),
                                       std::regex("（\\d+ バイト）"), "")),
            numbers(std::regex_replace(std::regex_replace(en.err, std::regex("elapsed: .*"), ""),
                                       std::regex("\\(\\d+ bytes\\)"), "")));

  // The report: keys and machine values in English whatever the language.
  const std::regex key_and_number(R"re("([a-z_]+)": (-?\d+|true|false|null))re");
  auto pairs = [&](const std::string& json) {
    std::vector<std::string> found;
    for (std::sregex_iterator it(json.begin(), json.end(), key_and_number), end; it != end; ++it)
      found.push_back((*it)[0]);
    return found;
  };
  const std::string en_json = work.Read("en/report.json"), ja_json = work.Read("ja/report.json");
  EXPECT_EQ(pairs(ja_json), pairs(en_json));
  EXPECT_GT(pairs(en_json).size(), 30u);

  // --raw-log: the log's own code page 932 bytes, the same whatever the language.
  EXPECT_TRUE(Written("raw") == en_files) << "the files written differ with --lang ja";

  // The undo in Japanese, and the target as before the run.
  const std::string target = work.PathOf("ja/target/");
  const Result undo = RunCli(work, kJapanese, {"--undo", target});
  EXPECT_EQ(undo.code, 0) << undo.err;
  EXPECT_TRUE(std::regex_search(undo.out, std::regex("^" + target +
                                                     " の実行 1（.*開始）を取り消しました: 変更 \\d+ "
                                                     "か所を元に戻し、ファイルとフォルダ \\d+ 個を削除しました\n$")))
      << undo.out;
  const Result again = RunCli(work, kJapanese, {"--undo", target});
  EXPECT_EQ(again.code, 2);
  EXPECT_EQ(again.err, "orvane2pellux-cli: " + target + " にはジャーナルがありません\n");
  const Result en_undo = RunCli(work, kC, {"--undo", work.PathOf("en/target/")});
  EXPECT_TRUE(Has(en_undo.out, "undid run 1 (started ")) << en_undo.out;
}

// The text of an undo with the paths, the program's name, its options and the numbers
// taken out: what is left is the program's own words.
std::string WordsOf(std::string text, const std::vector<std::string>& folders) {
  for (const std::string& folder : folders)
    for (size_t at; (at = text.find(folder)) != std::string::npos;) {
      // A path runs to the first space, quote, colon or bracket after the folder.
      const size_t end = text.find_first_of(" ':()\n\xEF", at + folder.size());  // \xEF: （ and ）
      text.erase(at, (end == std::string::npos ? text.size() : end) - at);
    }
  for (const char* fixed : {ORVANE_CLI, "orvane2pellux-cli", "--undo", "--force"})
    for (size_t at; (at = text.find(fixed)) != std::string::npos;) text.erase(at, std::strlen(fixed));
  return text;
}

TEST_F(LanguageRun, AnUndoOfADamagedJournalSpeaksJapaneseWithAndWithoutForce) {
  // Two runs of the same sources into one target: the second replaces the lists the
  // first wrote and appends to its stores, so its journal holds copies and lengths.
  const Result first = Convert("ja", kJapanese);
  ASSERT_EQ(first.code, 4) << first.err;
  const std::string target = work.PathOf("ja/target/");
  const std::vector<std::string> again = {
      "--home",  work.PathOf("ja/home/"),   "--target", target, "--members", "--messages", sample_->PathOf("msg/"),
      "--files", sample_->PathOf("files/"), "--again"};
  const Result second = RunCli(work, kJapanese, again);
  ASSERT_EQ(second.code, 4) << second.err;
  // The runs listed in Japanese, their steps in the progress line's words.
  const std::regex english("[A-Za-z]{3,}");
  const std::vector<std::string> folders = {work.Native(), fs::canonical(work.Native()).string() + "/"};
  const Result listed = RunCli(work, kJapanese, {"--lang", "ja", "--list-runs", target});
  EXPECT_EQ(listed.code, 0) << listed.err;
  EXPECT_TRUE(Has(listed.out, "  処理 会員,メッセージ,ファイルボード  完了  ジャーナル ")) << listed.out;
  EXPECT_FALSE(std::regex_search(WordsOf(listed.out, folders), english)) << listed.out;
  std::string run;  // the second run's folder
  for (const auto& entry : fs::directory_iterator(target + ".orvane2pellux"))
    run = std::max(run, entry.path().string() + "/");

  // The damage: a record in the middle changed, a copy cut short and another deleted
  // (its file changed since, so that it is not taken for a copy put back already), old
  // bytes cut short (and a record of them added beyond what the file holds), and a
  // record that names a file outside the target and the notes.
  using namespace platform::journal;
  std::string journal = work.Read(run.substr(work.Native().size()) + "journal");
  for (const Entry& e : DecodeEntries(journal).entries)
    if (e.kind == Kind::kCopy && e.numbers[copy_record::kNumber] == 2) std::ofstream(e.text, std::ios::app) << "x";
  const size_t middle = journal.find("length ", journal.size() / 2);
  ASSERT_NE(middle, std::string::npos) << journal;
  journal[middle + 1] = 'E';
  work.Write("outside.txt", "not the run's");
  const std::string outside = fs::canonical(work.PathOf("outside.txt")).string();
  journal += EncodeEntry({Kind::kCreatedFile, {}, outside});
  journal += EncodeEntry({Kind::kOldBytes, {0, 64, 1 << 20, 0}, fs::canonical(target + "User.dat").string()});
  work.Write(run.substr(work.Native().size()) + "journal", journal);
  ASSERT_TRUE(fs::exists(run + "copy-1") && fs::exists(run + "copy-2")) << run;
  fs::resize_file(run + "copy-1", 3);
  fs::remove(run + "copy-2");
  work.Write(run.substr(work.Native().size()) + "old-bytes", "");

  // Refused, each piece named; then forced, what could not be put back named.
  const Result refused = RunCli(work, kJapanese, {"--lang", "ja", "--undo", target});
  EXPECT_EQ(refused.code, 1) << refused.err;
  for (const char* words : {"のジャーナルが傷んでいるか欠けています", "バイト目のレコードが傷んでいます",
                            "傷んでいます（3 バイト。チェックサムが一致しません）", ": 見つかりません（",
                            ": 途中で切れています（", "の外にあり、その実行のメモを書くフォルダの中でもありません"})
    EXPECT_TRUE(Has(refused.err, words)) << words << "\n-- got --\n" << refused.err;
  EXPECT_FALSE(std::regex_search(WordsOf(refused.err, folders), english)) << WordsOf(refused.err, folders);
  EXPECT_EQ(refused.out, "");

  const Result en = RunCli(work, kJapanese, {"--lang", "en", "--undo", target});
  EXPECT_EQ(en.code, 1);
  EXPECT_TRUE(Has(en.err, "copy-1: damaged (3 bytes, its checksum does not match)\n")) << en.err;
  EXPECT_TRUE(Has(en.err, ": lies outside ")) << en.err;

  const Result forced = RunCli(work, kJapanese, {"--lang", "ja", "--undo", target, "--force"});
  EXPECT_EQ(forced.code, 1) << forced.err;
  for (const char* words : {"ジャーナルから元に戻せなかったもの:", "バイト目のレコードが傷んでいます",
                            ": 元に戻していません（ジャーナルのコピーが傷んでいるか見つかりません）",
                            "を元に戻していません（ジャーナルに残した元のバイトが傷んでいます）",
                            ": 変換先の外にあるため、そのままにしました"})
    EXPECT_TRUE(Has(forced.err, words)) << words << "\n-- got --\n" << forced.err;
  EXPECT_FALSE(std::regex_search(WordsOf(forced.err, folders), english)) << WordsOf(forced.err, folders);
  EXPECT_FALSE(std::regex_search(WordsOf(forced.out, folders), english)) << WordsOf(forced.out, folders);
  EXPECT_EQ(work.Read("outside.txt"), "not the run's");
}

}  // namespace
