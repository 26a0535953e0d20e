// The report of real runs on small hand-made boards: each reason a thing is left behind,
// members beyond the limit and exactly at it, names and titles whose bytes do not
// decode, and the report always valid JSON.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "file_boards/file_fixtures.h"
#include "members/user_dat_record.h"
#include "platform/codepage.h"
#include "programs/program_steps.h"
#include "support/json_check.h"
#include "support/native_form.h"
#include "support/temp_dir.h"

namespace {

using files_test::FBoardCfgBytes;
using files_test::FilesEntryBytes;
using files_test::MemberBytes;

class Report : public ::testing::Test {
 protected:
  Report() {
    work.MakeDir("home");
    work.MakeDir("target");
    work.MakeDir("files");
  }

  void Members(int count) {
    std::string ids;
    for (int i = 0; i < count; ++i) ids += MemberBytes().Id("M" + std::to_string(i)).Bytes();
    work.Write("home/IDS.BBS", ids);
  }

  int Run(std::vector<std::string> args) {
    for (const char* a : {"--home", "--target"}) {
      args.push_back(a);
      args.push_back(work.PathOf(a[2] == 'h' ? "home/" : "target/"));
    }
    args.push_back("--report");
    args.push_back(work.PathOf("report.json"));
    out.clear();
    err.clear();
    const int code = RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
    json = work.Read("report.json");
    return code;
  }

  // The left_behind items of the report, one text each.
  std::vector<std::string> Items() const {
    std::vector<std::string> items;
    for (size_t at = json.find("\n  {"); at != std::string::npos; at = json.find("\n  {", at + 1))
      items.push_back(json.substr(at + 3, json.find('\n', at + 1) - at - 3));
    return items;
  }

  TempDir work;
  std::string out, err, json;
};

TEST_F(Report, EachReasonAFileWasNotCopied) {
  Members(1);
  work.Write("files/FBOARDS.CFG",
             std::string(129, '\0') +
                 FBoardCfgBytes().Title(platform::Ansi("ゲーム")).Levels(1, 1).Path("C:\\GAME\\").Bytes());
  std::string list;
  for (const char* name : {"A.LZH", "!", "B.LZH", "C:D", "A.LZH", "E.LZH"})
    list += FilesEntryBytes().FileName(name).Uploader(0).Date("99/01/02 03:04:05").Bytes();
  work.Write("files/Files01.BBS", list);
  for (const char* file : {"FILE0001.BIN", "FILE0002.BIN", "FILE0004.BIN", "FILE0005.BIN", "FILE0006.BIN"})
    work.Write(std::string("files/GAME/") + file, file);
  work.Write("files/GAME/MESS/MESS0001.TXT", "first description");
  work.Write("files/GAME/MESS/MESS0005.TXT", "second description, same name");
  // Entries 1 and 5 arrive as 001 and 002 (the ones between are flagged and written over);
  // entry 6 as 003, whose name is taken already.
  work.Write("target/File/GAME/003.E.LZH", "there before");

  EXPECT_EQ(Run({"--files", work.PathOf("files/")}), 4) << err;
  ASSERT_EQ(JsonCheck::Problem(json), "") << json;
  // Paths in the report as the platform writes them.
  const auto game = [&](const char* file) { return InJson(NativeForm(work.Native() + "files/GAME/" + file)); };
  const auto target = [&](const char* file) { return InJson(NativeForm(work.Native() + "target/File/GAME/" + file)); };
  const std::vector<std::string> want = {
      R"({"kind": "upload", "reason": "entry_deleted", "by_rule": true, "board": 1, "record": 1, "name": null, )"
      R"("source": ")" +
          game("FILE0002.BIN") + R"(", "target": null, )",
      R"({"kind": "upload", "reason": "source_missing", "by_rule": false, "board": 1, "record": 2, "name": null, )"
      R"("source": ")" +
          game("FILE0003.BIN") + R"(", "target": ")" + target("002.B.LZH") + R"(", )",
      R"({"kind": "upload", "reason": "unusable_name", "by_rule": false, "board": 1, "record": 3, "name": null, )"
      R"("source": ")" +
          game("FILE0004.BIN") + R"(", "target": null, )",
      R"({"kind": "description", "reason": "duplicate_name", "by_rule": false, "board": 1, "record": 4, )"
      R"("name": null, "source": ")" +
          game("MESS/MESS0005.TXT") + R"(", "target": ")" + target("A.LZH.TXT") + R"(", )",
      R"({"kind": "upload", "reason": "target_exists", "by_rule": false, "board": 1, "record": 5, "name": null, )"
      R"("source": ")" +
          game("FILE0006.BIN") + R"(", "target": ")" + target("003.E.LZH") + R"(", )",
  };
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), want.size()) << json;
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(items[i].substr(0, want[i].size()), want[i]);
  EXPECT_NE(json.find("\"left_behind_count\": 5, \"not_arrived\": 4}"), std::string::npos) << json;
  // The summary names the four that did not arrive, each with its reason for people.
  for (const char* why : {"the source file is missing", "its name would leave the board's folder",
                          "an earlier entry of the same name was copied there", "the target file exists already"})
    EXPECT_NE(err.find(why), std::string::npos) << why << "\n" << err;
  EXPECT_NE(err.find("  not converted (4):\n"), std::string::npos) << err;
  // What the log says of the same entries.
  EXPECT_NE(out.find("削除ファイルはコピーしません。\n"), std::string::npos);
  EXPECT_EQ(work.Read("target/File/GAME/003.E.LZH"), "there before");
}

TEST_F(Report, MembersBeyondTheLimitAreNamedAndExactlyAtItNothingIs) {
  Members(2000);
  EXPECT_EQ(Run({"--members"}), 0) << err;
  ASSERT_EQ(JsonCheck::Problem(json), "") << json;
  EXPECT_NE(json.find("\"over_limit\": 0, \"limit_reached\": true"), std::string::npos) << json;
  EXPECT_NE(out.find("メンバー数を超えました\n"), std::string::npos);
  EXPECT_NE(err.find(", 0 beyond the limit of 2000\n"), std::string::npos) << err;

  // Two more: one decodes, one is cut short inside its dates.
  std::string ids = work.Read("home/IDS.BBS") + MemberBytes().Id("LATE").Bytes();
  ids += MemberBytes().Id("CUT").Bytes().substr(0, 20);
  work.Write("home/IDS.BBS", ids);
  EXPECT_EQ(Run({"--members", "--again"}), 4) << err;  // the same conversion a second time
  ASSERT_EQ(JsonCheck::Problem(json), "") << json;
  EXPECT_NE(json.find("\"over_limit\": 2, \"limit_reached\": true"), std::string::npos) << json;
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), 2u) << json;
  const std::string late =
      R"({"kind": "member", "reason": "over_limit", "by_rule": false, "board": null, "record": 2000, "name": "LATE", )";
  EXPECT_EQ(items[0].substr(0, late.size()), late);
  EXPECT_NE(
      items[1].find(
          R"("reason": "undecodable", "by_rule": false, "board": null, "record": 2001, "name": null, "handle": null)"),
      std::string::npos)
      << items[1];
  EXPECT_NE(err.find("  members: 2000 read, 2000 converted, 0 dropped by the level filter, 0 dropped by the date "
                     "filter, 2 beyond the limit of 2000\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("    member LATE  (record 2000 of IDS.BBS): beyond the limit of 2000 members, not converted\n"),
            std::string::npos)
      << err;
  // Nothing is noted of them: User.dat holds the 2000.
  EXPECT_EQ(work.Read("target/User.dat").size(), 2000u * user::kSize);
}

TEST_F(Report, NamesAndTitlesThatDoNotDecodeGiveValidJsonWithTheirBytes) {
  Members(1);
  // A title cut inside a double-byte character, on a board left out as invisible; a
  // board folder with a byte that code page 932 does not decode, whose uploads are missing.
  const std::string cut_title = platform::Ansi("ｱｲｳ") + "\x95";
  work.Write("files/FBOARDS.CFG", std::string(129, '\0') +
                                      FBoardCfgBytes().Title("ODD").Levels(1, 1).Path("C:\\G\xA0ME\\").Bytes() +
                                      FBoardCfgBytes().Title(cut_title).Levels(9, 9).Path("C:\\HID\\").Bytes());
  work.Write("files/Files01.BBS", FilesEntryBytes().FileName("A.LZH").Uploader(0).Date("99/01/02").Bytes());
  EXPECT_EQ(Run({"--files", work.PathOf("files/")}), 4) << err;
  ASSERT_EQ(JsonCheck::Problem(json), "") << json;
  EXPECT_NE(json.find(R"({"board": 2, "name": "HID", "title": "ｱｲｳ)"
                      "\xEF\xBF\xBD"
                      R"(", "title_bytes": "b1b2b395", "reason": "invisible"})"),
            std::string::npos)
      << json;
  const std::vector<std::string> items = Items();
  ASSERT_EQ(items.size(), 1u) << json;
  EXPECT_NE(items[0].find(R"("reason": "source_missing")"), std::string::npos);
#ifndef _WIN32
  // On Linux the name keeps the byte: the text shows U+FFFD, the bytes are beside it.
  EXPECT_NE(items[0].find("/G\xEF\xBF\xBDME/FILE0001.BIN\", \"source_bytes\": \""), std::string::npos) << items[0];
  EXPECT_NE(items[0].find("\", \"target_bytes\": \""), std::string::npos) << items[0];
#endif
}

TEST_F(Report, AFailedRunGivesItsErrorAndTheChecker) {
  Members(1);
  work.Write("files/FBOARDS.CFG",
             std::string(129, '\0') + FBoardCfgBytes().Title("GAME").Levels(1, 1).Path("C:\\GAME\\").Bytes());
  work.Write("files/Files01.BBS", FilesEntryBytes().FileName("A.LZH").Uploader(0).Date("not a date").Bytes());
  EXPECT_EQ(Run({"--files", work.PathOf("files/")}), 1) << err;
  ASSERT_EQ(JsonCheck::Problem(json), "") << json;
  EXPECT_NE(json.find(R"("exit_status": 1, "error": "'not a date' は日付または時刻ではありません")"), std::string::npos)
      << json;
  // The checker itself refuses what a JSON reader refuses.
  for (const char* bad : {"{\"a\": \"\x95\"}", "{\"a\": 1,5}", "{\"a\": 1", "[1,]", "{\"a\": \"\t\"}"})
    EXPECT_NE(JsonCheck::Problem(bad), "") << bad;
  EXPECT_EQ(JsonCheck::Problem("{\"a\": [1.5, -2e3, \"\\u00e9\", true, null]}"), "");
}

}  // namespace

namespace {

// The one run folder of the target's journal ("" when there is none).
std::string OnlyRunFolder(const TempDir& work) {
  std::string found;
  const std::string root = work.PathOf("target/.orvane2pellux");
  if (!std::filesystem::exists(root)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    EXPECT_TRUE(found.empty()) << "more than one run folder";
    found = entry.path().filename().string();
  }
  return found;
}

TEST_F(Report, EveryRunKeepsItsWholeLogAndItsReportInItsRunFolder) {
  Members(2000);
  // Quiet: the terminal gets only what did not arrive; the run's own log gets every line.
  EXPECT_EQ(Run({"--members", "-q", "--log-file", work.PathOf("asked.log")}), 0) << err;
  const std::string run = OnlyRunFolder(work);
  ASSERT_FALSE(run.empty());
  const std::string folder = "target/.orvane2pellux/" + run + "/";
  const std::string asked = work.Read("asked.log");
  EXPECT_GT(std::count(asked.begin(), asked.end(), '\n'), 2000);
#ifdef _WIN32
  // As Notepad opens it: a byte-order mark and CR LF line ends.
  std::string crlf = "\xEF\xBB\xBF";
  for (char c : asked) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  EXPECT_TRUE(work.Read(folder + "log.txt") == crlf);
#else
  EXPECT_TRUE(work.Read(folder + "log.txt") == asked);
#endif
  EXPECT_EQ(work.Read(folder + "report.json"), json);

  // A dry run keeps neither (nor any journal); the undo takes them away with the run.
  EXPECT_EQ(Run({"--members", "--again", "-n"}), 0) << err;
  EXPECT_EQ(OnlyRunFolder(work), run);
  std::string undo_out, undo_err;
  EXPECT_EQ(RunCommandLine(
                {"--undo", work.PathOf("target")}, [&](std::string_view s) { undo_out += s; },
                [&](std::string_view s) { undo_err += s; }, &ProgramSteps::Make),
            0)
      << undo_err;
  EXPECT_EQ(OnlyRunFolder(work), "");
}

}  // namespace
