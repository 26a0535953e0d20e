/*
 * Tests the command line from its arguments to its output, exit code and conversion steps. The
 * fixture's Run passes RunCommandLine two collecting functions and a factory that makes
 * RecordingSteps, so the journal shows which steps ran and in what order without real conversions.
 * A hook called at each step copies the form's controls at the first one and then lets the test
 * act, by logging a text or throwing. The last two tests use the stream version of RunCommandLine
 * instead, because they are about write errors and the order of buffered output.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/errors.h"
#include "recording_steps.h"

namespace {

class CommandLine : public ::testing::Test {
 protected:
  // The folders that no option sets start out as the program folder, so pointing it at the
  // temporary folder keeps the runs inside it and makes the defaults predictable.
  CommandLine() { platform::SetProgramFolder(home.Ansi()); }

  // Runs the command line with recording steps; the first step takes a snapshot of the
  // controls as the options left them.
  int Run(const std::vector<std::string>& args) {
    // The output is cleared for each run, but the journal, the snapshot and forms_made are not: a
    // test that calls Run repeatedly clears what it compares.
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; },
        [this](TForm1& form) {
          ++forms_made;
          auto made = std::make_unique<RecordingSteps>(form, journal);
          made->message_boards = message_boards;
          RecordingSteps* steps = made.get();
          made->on_call = [this, &form, steps](const std::string& step) {
            // One entry in the journal means this is the first step. A second Run with an
            // uncleared journal would take no snapshot.
            if (journal.size() == 1) {
              // Gathered in the order of this list, so the expected names stand in numeric order
              // whatever the order of the options.
              for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})
                if (static_cast<ui::CheckBox*>(form.Find(name))->Checked()) checked.push_back(name);
              for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
                texts[name] = U(form.Find(name)->Text());
              program_folder = U(platform::ProgramFolder());
            }
            // Comes after the snapshot, so the controls are already recorded when a test's hook
            // throws.
            if (on_call) on_call(step, form);
            (void)steps;
          };
          return made;
        });
  }

  TempDir home;
  std::string out, err;
  std::vector<std::string> journal;
  int forms_made = 0;
  std::vector<std::pair<int, std::string>> message_boards;
  // Set by a test to act inside a step, with the form at hand; left empty, the steps are only
  // recorded.
  std::function<void(const std::string&, TForm1&)> on_call;
  // As the first step saw them.
  std::vector<std::string> checked;
  std::map<std::string, std::string> texts;
  std::string program_folder;
};

TEST_F(CommandLine, EachOptionSetsItsControl) {
  // Ends in a separator: h + "mes" is a folder inside it, and h itself is expected back unchanged.
  const std::string h = home.Native();
  // What Edit5 holds when --inactive-since is not given.
  const std::string kDate = "99/01/01 00:00:00";
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> checked;
    std::map<std::string, std::string> texts;  // Edit1 .. Edit5
    std::string program_folder;
  } kCases[] = {
      {"members",
       {"--members"},
       {"CheckBox1"},
       {{"Edit1", h}, {"Edit2", h}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"level filter",
       {"--members", "--min-level", "3"},
       {"CheckBox1", "CheckBox4"},
       {{"Edit1", h}, {"Edit2", h}, {"Edit3", "3"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"date filter",
       {"--inactive-since", "98/12/01 10:00:00", "--members"},
       {"CheckBox1", "CheckBox5"},
       {{"Edit1", h}, {"Edit2", h}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", "98/12/01 10:00:00"}},
       h},
      {"messages, folder gets its separator",
       {"--messages", h + "mes"},
       {"CheckBox2"},
       {{"Edit1", h}, {"Edit2", h}, {"Edit3", "0"}, {"Edit4", h + "mes/"}, {"Edit5", kDate}},
       h},
      {"files, folder kept",
       {"--files", h + "ソフト/"},
       {"CheckBox3"},
       {{"Edit1", h}, {"Edit2", h + "ソフト/"}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"backslash counts as a separator",
       {"--files", "C:\\ORVANE\\"},
       {"CheckBox3"},
       {{"Edit1", h}, {"Edit2", "C:\\ORVANE\\"}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"target",
       {"--target", h + "t", "--files", h},
       {"CheckBox3"},
       {{"Edit1", h + "t/"}, {"Edit2", h}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"extended records",
       {"--extended-ids", "--files", h},
       {"CheckBox3", "CheckBox6"},
       {{"Edit1", h}, {"Edit2", h}, {"Edit3", "0"}, {"Edit4", h}, {"Edit5", kDate}},
       h},
      {"home is the target by default",
       {"--home", h + "home", "--members"},
       {"CheckBox1"},
       {{"Edit1", h + "home/"}, {"Edit2", h + "home/"}, {"Edit3", "0"}, {"Edit4", h + "home/"}, {"Edit5", kDate}},
       h + "home/"},
      {"all at once",
       {"--members", "--min-level", "10", "--inactive-since", "99/06/30", "--messages", h + "m/", "--files", h + "f/",
        "--target", h + "t/", "--extended-ids", "--on-folder-failure", "retry", "--raw-log"},
       {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"},
       {{"Edit1", h + "t/"}, {"Edit2", h + "f/"}, {"Edit3", "10"}, {"Edit4", h + "m/"}, {"Edit5", "99/06/30"}},
       h},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The --home case moves the program folder for the whole process; without this the next case
    // would start from h + "home/" instead of h.
    platform::SetProgramFolder(home.Ansi());
    journal.clear();
    checked.clear();
    texts.clear();
    EXPECT_EQ(Run(c.args), 0) << err;
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(program_folder, c.program_folder);
  }
}

TEST_F(CommandLine, PrintsTheLogAndTheClosingTextAsUtf8Lines) {
  // One board is enough to reach the MESconv step, where the hook logs its text, and to give the
  // line that names the board.
  message_boards = {{1, "雑談"}};
  on_call = [](const std::string& step, TForm1& form) {
    if (step == "MESconv") form.AllTracePuts(Sj("件名\r\n本文"));
  };
  EXPECT_EQ(Run({"--messages", home.Native()}), 0);
  // The CR LF inside the logged text comes out as a plain LF, and the closing text, a dialog in
  // the window, is printed as the last line.
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n" + "雑談のコンバート開始\n" + "件名\n本文\n" +
                     "変換作業を終了しました。\n");
  EXPECT_EQ(err, "");
}

TEST_F(CommandLine, RawLogPrintsEachTextsOwnBytes) {
  // A folder that already exists cannot be made again, which brings up the failure text with its
  // unusual LF CR breaks.
  home.MakeDir("MES");
  on_call = [](const std::string& step, TForm1& form) {
    if (step == "MESBLconv") form.AllTracePuts(Sj("件名\r\n本文"));
  };
  EXPECT_EQ(Run({"--messages", home.Native(), "--raw-log"}), 0);
  const AnsiString mes = home.Ansi() + "MES\\";
  // Inside a text nothing is converted: LF CR and CR LF stay as they are and the bytes stay in
  // code page 932. Only one LF is added after each text.
  const AnsiString want = Sj("ﾌｫﾙﾀﾞ") + mes + Sj("を作ります") + "\n" + Sj("フォルダ") + mes + "\n\r" +
                          Sj("の作成に失敗しました。") + "\n\r" +
                          Sj("不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。") + "\n" +
                          Sj("件名") + "\r\n" + Sj("本文") + "\n" + Sj("変換作業を終了しました。") + "\n";
  // Compared as hex because the bytes are not UTF-8 and a mismatch would print unreadably.
  EXPECT_EQ(Hex(out), Hex(want));
}

TEST_F(CommandLine, AFolderFailureIsPrintedAndAnsweredRetryByDefault) {
  home.MakeDir("MES");
  EXPECT_EQ(Run({"--messages", home.Native()}), 0);
  const std::string mes = home.Native() + "MES\\";
  // The failure text stands here once: the answer Retry does not make the folder again but lets
  // the run go on, so both message steps follow in the journal.
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + mes + "を作ります\n" + "フォルダ" + mes + "\n" + "の作成に失敗しました。\n" +
                     "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n" +
                     "変換作業を終了しました。\n");
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + home.Native(), "MBoardM " + home.Native()}));
}

TEST_F(CommandLine, AbortingAtAFolderFailureExitsWith3) {
  home.MakeDir("MES");
  // The members are converted before the messages, so their two steps are in the journal although
  // the run stops at the folder. Nothing is undone, the closing text is missing, and stderr stays
  // empty because a refusal is not an error.
  EXPECT_EQ(Run({"--members", "--messages", home.Native(), "--on-folder-failure", "abort"}), 3);
  const std::string mes = home.Native() + "MES\\";
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + mes + "を作ります\n" + "フォルダ" + mes + "\n" + "の作成に失敗しました。\n" +
                     "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n");
  EXPECT_EQ(journal, (std::vector<std::string>{"IDsConv", "SaveUserDat " + home.Native()}));
  EXPECT_EQ(err, "");
}

TEST_F(CommandLine, AnErrorEndsTheRunWithItsMessageOnStderr) {
  // MESBLconv comes after the folder line, so the run ends with that line already printed and the
  // error's message alone on stderr.
  on_call = [this](const std::string& step, TForm1&) {
    if (step == "MESBLconv") throw platform::InOutError(Sj(home.Native() + "BOARDS.CFG: 読めません"));
  };
  EXPECT_EQ(Run({"--messages", home.Native()}), 1);
  EXPECT_EQ(err, home.Native() + "BOARDS.CFG: 読めません\n");
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n");  // no closing text
}

TEST_F(CommandLine, HelpPrintsTheUsage) {
  EXPECT_EQ(Run({"--help"}), 0);
  // rfind with position 0 can match only at the start, so this tests for a prefix without
  // searching the rest.
  EXPECT_EQ(out.rfind("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--min-level N]\n", 0), 0u)
      << out;
  EXPECT_NE(out.find("--on-folder-failure"), std::string::npos);
  EXPECT_EQ(err, "");
  // Help is answered before a form is made.
  EXPECT_EQ(forms_made, 0);
}

TEST_F(CommandLine, BadUsageExitsWith2AndRunsNothing) {
  // Each complaint is the first line on stderr without the program's name. The two character cases
  // differ: F0 9F 98 80 is valid UTF-8 for a character outside code page 932, while FF is not
  // valid UTF-8 at all; both get the same complaint.
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } kCases[] = {
      {{}, "nothing to convert: give --members, --messages or --files"},
      {{"--extended-ids", "--raw-log"}, "nothing to convert: give --members, --messages or --files"},
      {{"--min-level", "3", "--messages", "d"}, "--min-level needs --members"},
      {{"--files", "d", "--inactive-since", "99/01/01"}, "--inactive-since needs --members"},
      {{"--members", "--verbose"}, "unknown option '--verbose'"},
      {{"--members", "extra"}, "unexpected argument 'extra'"},
      {{"--members", "--target"}, "--target needs a value"},
      {{"--members", "--on-folder-failure", "ignore"}, "--on-folder-failure takes retry or abort, not 'ignore'"},
      {{"--members", "--target", ""}, "--target needs a folder"},
      {{"--members", "--target", "d\xF0\x9F\x98\x80"},
       "--target: 'd\xF0\x9F\x98\x80' holds a character that code page 932 cannot hold"},
      {{"--members", "--min-level", "\xFF"}, "--min-level: '\xFF' holds a character that code page 932 cannot hold"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.complaint);
    EXPECT_EQ(Run(c.args), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), "orvane2pellux-cli: " + c.complaint);
    // 25 is the length of the expected text, so the usage must start right after the complaint's
    // line.
    EXPECT_EQ(err.substr(err.find('\n') + 1, 25), "usage: orvane2pellux-cli ");
    EXPECT_EQ(out, "");
  }
  // Checked once after the loop: the count runs over all the cases, so a single form made by one
  // of them would show.
  EXPECT_EQ(forms_made, 0);
}

}  // namespace

namespace {

TEST_F(CommandLine, ALogThatCannotBeWrittenIsAnError) {
  // On Linux this device opens normally and refuses each write with "No space left on device", the
  // reason the message below must carry.
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  std::FILE* errors = std::tmpfile();
  ASSERT_NE(errors, nullptr);
  const int code = RunCommandLine({"--messages", home.Native()}, full, errors,
                                  [this](TForm1& form) { return std::make_unique<RecordingSteps>(form, journal); });
  std::fclose(full);
  std::rewind(errors);
  // One byte is left unread for the terminator; the comparison takes the count n, so it does not
  // depend on it.
  char text[200] = {};
  const size_t n = std::fread(text, 1, sizeof text - 1, errors);
  std::fclose(errors);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(std::string(text, n), "orvane2pellux-cli: the log could not be written: No space left on device\n");
  // The failed log does not stop the conversion: both message steps ran, and the exit code alone
  // turns to 1.
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + home.Native(), "MBoardM " + home.Native()}));
}

TEST_F(CommandLine, OnStreamsTheErrorFollowsTheLogLinesBeforeIt) {
  // Both streams append to one file, the error stream unbuffered as stderr is.
  const std::string both = home.PathOf("both.txt");
  // In append mode each write lands at the file's current end, so the file shows the order in
  // which the two streams really wrote. The log keeps its default buffering, so its line comes
  // first only if it is flushed before the error is written.
  std::FILE* log = std::fopen(both.c_str(), "ab");
  std::FILE* errors = std::fopen(both.c_str(), "ab");
  ASSERT_TRUE(log && errors);
  std::setvbuf(errors, nullptr, _IONBF, 0);
  const int code = RunCommandLine({"--messages", home.Native()}, log, errors, [this](TForm1& form) {
    auto made = std::make_unique<RecordingSteps>(form, journal);
    made->on_call = [](const std::string& step) {
      // Thrown with the folder line already logged but possibly still in the log's buffer, the
      // case this test is for.
      if (step == "MESBLconv") throw platform::InOutError("BOARDS.CFG: Input/output error");
    };
    return made;
  });
  std::fclose(log);
  std::fclose(errors);

  EXPECT_EQ(code, 1);
  EXPECT_EQ(home.Read("both.txt"), "ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n" + "BOARDS.CFG: Input/output error\n");
}

}  // namespace
