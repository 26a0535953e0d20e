/*
 * Drives the command line program through RunCommandLine, with the conversion steps replaced by
 * recorders and the output collected in strings. Arguments are parsed and checked first, then a
 * form is made and its controls are set from the options, and the run behind Start follows; the
 * tests observe each stage by the exit status, the two outputs, the number of forms made and what
 * the first step saw. A later group lets the recorded steps report events, to check the summary,
 * the exit status and the report file. Two tests use the real standard streams instead of strings.
 */
#include "cli/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "orvane_version.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/interrupt.h"
#include "platform/process.h"
#include "platform/standard_stream.h"
#include "support/native_form.h"
#include "support/os_texts.h"
#include "support/recording_steps.h"
#include "support/redirected_stream.h"

namespace {

// Holds what the tests look at after a run. The two outputs belong to the last run only, while the
// journal, the snapshot and the form count carry over, so a test that runs more than once clears
// what it compares.
class CommandLine : public ::testing::Test {
 protected:
  // The home folder holds the list file of each step, so that the checks pass.
  // The home folder (the default target) holds the member file, a folder of its own the
  // board lists.
  CommandLine() {
    // This setting is shared by the whole process, and --home changes it. Tests that go through
    // several homes set it again before each run.
    platform::SetProgramFolder(home.Ansi());
    // Empty files are enough: the checks look for the files, and the recording steps do not read
    // them.
    home.Write("IDS.BBS", "");
    for (const char* list : {"BOARDS.CFG", "FBOARDS.CFG"}) src.Write(list, "");
  }

  // Runs the command line with recording steps; the first step takes a snapshot of the
  // controls as the options left them.
  // Unless told otherwise (again = false), with --again: most tests run into the same
  // target more than once.
  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    // Works on a copy of the arguments, so a caller can still index its own list from the option
    // it gave.
    if (again) args.insert(args.begin(), "--again");
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; },
        [this](TForm1& form) {
          // Counts how often the program got as far as making a form. A count of 0 shows that it
          // was turned away earlier.
          ++forms_made;
          auto made = std::make_unique<RecordingSteps>(form, journal);
          made->message_boards = message_boards;
          made->file_boards = file_boards;
          RecordingSteps* steps = made.get();
          made->on_call = [this, &form, steps](const std::string& step) {
            // The journal already holds the current step here, so a size of 1 means the first
            // step. If the journal was not cleared since an earlier run, no new snapshot is taken
            // and the old one stays.
            if (journal.size() == 1) {
              for (const char* name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5", "CheckBox6"})
                if (static_cast<ui::CheckBox*>(form.Find(name))->Checked()) checked.push_back(name);
              for (const char* name : {"Edit1", "Edit2", "Edit3", "Edit4", "Edit5"})
                texts[name] = U(form.Find(name)->Text());
              program_folder = U(platform::ProgramFolder());
            }
            // Comes after the snapshot, so a step that throws from here still leaves the snapshot
            // complete.
            if (on_call) on_call(step, form);
            (void)steps;
          };
          return made;
        });
  }

  TempDir home;
  TempDir src;
  bool again = true;
  std::string out, err;
  std::vector<std::string> journal;
  int forms_made = 0;
  // Pairs of board number and title, copied into each new recorder. Empty lists mean that no board
  // is converted.
  std::vector<std::pair<int, std::string>> message_boards, file_boards;
  std::function<void(const std::string&, TForm1&)> on_call;
  // As the first step saw them.
  std::vector<std::string> checked;
  // Keyed by control name. A new snapshot overwrites the entries, whereas the list of ticked boxes
  // above is appended to and has to be cleared.
  std::map<std::string, std::string> texts;
  std::string program_folder;
};

// Each row compares all five fields and all six boxes, so an option that disturbs another
// control's setting is caught as well.
TEST_F(CommandLine, EachOptionSetsItsControl) {
  // Ends with a separator, so h + "mes" is a folder inside the home folder and h itself is the
  // expected starting text.
  const std::string h = home.Native();
  const std::string kDate = "99/01/01 00:00:00";
  const struct {
    const char* name;
    std::vector<std::string> args;
    // In the order in which the snapshot visits the boxes, not the order of the arguments:
    // "--extended-ids --files" gives CheckBox3 before CheckBox6.
    std::vector<std::string> checked;
    // A folder without a final separator gets one, as "mes" becomes "mes/"; a final slash or
    // backslash is kept as typed. Folders not given on the command line hold the home folder.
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
    // The row with --home replaces the program folder, which would otherwise carry over into the
    // row after it.
    platform::SetProgramFolder(home.Ansi());
    journal.clear();
    checked.clear();
    texts.clear();
    std::vector<std::string> args = c.args;
    // The folders of the table need not exist.
    args.insert(args.end(), {"--no-checks", "--no-journal"});
    EXPECT_EQ(Run(args), 0) << err;
    EXPECT_EQ(checked, c.checked);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(program_folder, c.program_folder);
  }
}

// Each text is ended by one newline, and the CR LF inside a text becomes one newline too, so the
// two-part text comes out as two lines.
TEST_F(CommandLine, PrintsTheLogAndTheClosingTextAsUtf8Lines) {
  message_boards = {{1, "雑談"}};
  on_call = [](const std::string& step, TForm1& form) {
    if (step == "MESconv") form.AllTracePuts(Sj("件名\r\n本文"));
  };
  EXPECT_EQ(Run({"--messages", src.Native()}), 0);
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n" + "雑談のコンバート開始\n" + "件名\n本文\n" +
                     "変換作業を終了しました。\n");
  // Searching backwards from position 0 can match only at the very start, so a result of 0 means
  // "begins with". The same form is used throughout these tests.
  EXPECT_EQ(err.rfind("orvane2pellux-cli: summary\n", 0), 0u) << err;
}

// With --raw-log the breaks inside a text stay as they are, LF CR in the dialog and CR LF in the
// step's text, and only one LF is added after each text. The bytes are code page 932, not UTF-8.
TEST_F(CommandLine, RawLogPrintsEachTextsOwnBytes) {
  // An existing folder brings up the dialog, which puts a text with LF CR breaks into the output.
  home.MakeDir("MES");
  on_call = [](const std::string& step, TForm1& form) {
    if (step == "MESBLconv") form.AllTracePuts(Sj("件名\r\n本文"));
  };
  EXPECT_EQ(Run({"--messages", src.Native(), "--raw-log"}), 0);
  const AnsiString mes = home.Ansi() + "MES\\";
  const AnsiString want = Sj("ﾌｫﾙﾀﾞ") + mes + Sj("を作ります") + "\n" + Sj("フォルダ") + mes + "\n\r" +
                          Sj("の作成に失敗しました。") + "\n\r" +
                          Sj("不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。") + "\n" +
                          Sj("件名") + "\r\n" + Sj("本文") + "\n" + Sj("変換作業を終了しました。") + "\n";
  // Compared as hex, so that a failure shows the bytes of both sides in readable form.
  EXPECT_EQ(Hex(out), Hex(want));
}

// The dialog's text goes to standard output with each LF CR turned into one newline. The answer
// retry lets the run continue, so both message steps and the closing text follow.
TEST_F(CommandLine, AFolderFailureIsPrintedAndAnsweredRetryByDefault) {
  home.MakeDir("MES");
  EXPECT_EQ(Run({"--messages", src.Native()}), 0);
  const std::string mes = home.Native() + "MES\\";
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + mes + "を作ります\n" + "フォルダ" + mes + "\n" + "の作成に失敗しました。\n" +
                     "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n" +
                     "変換作業を終了しました。\n");
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + src.Native(), "MBoardM " + home.Native()}));
}

// With abort, the member steps that came before the folder stay done, the message steps do not
// start and the closing text is missing. The summary is printed all the same and names the reason.
TEST_F(CommandLine, AbortingAtAFolderFailureExitsWith3) {
  home.MakeDir("MES");
  EXPECT_EQ(Run({"--members", "--messages", src.Native(), "--on-folder-failure", "abort"}), 3);
  const std::string mes = home.Native() + "MES\\";
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + mes + "を作ります\n" + "フォルダ" + mes + "\n" + "の作成に失敗しました。\n" +
                     "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n");
  EXPECT_EQ(journal, (std::vector<std::string>{"IDsConv", "SaveUserDat " + home.Native()}));
  EXPECT_EQ(err.rfind("orvane2pellux-cli: summary\n", 0), 0u) << err;
  EXPECT_NE(err.find("  exit status 3: aborted at a folder failure\n"), std::string::npos) << err;
}

// The failure's text is the first line on the error output, converted from code page 932 to UTF-8,
// and the summary comes after it.
TEST_F(CommandLine, AnErrorEndsTheRunWithItsMessageOnStderr) {
  on_call = [this](const std::string& step, TForm1&) {
    if (step == "MESBLconv") throw platform::InOutError(Sj(src.Native() + "BOARDS.CFG: 読めません"));
  };
  EXPECT_EQ(Run({"--messages", src.Native()}), 1);
  // Takes the first line with its newline. Without a newline in the output, npos + 1 wraps to 0
  // and the empty string fails the comparison.
  EXPECT_EQ(err.substr(0, err.find('\n') + 1), src.Native() + "BOARDS.CFG: 読めません\n");
  EXPECT_NE(err.find("  exit status 1: an error ended the run\n"), std::string::npos) << err;
  EXPECT_EQ(out, "ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n");  // no closing text
}

TEST_F(CommandLine, HelpPrintsTheUsage) {
  for (const char* help : {"--help", "-h"}) {
    SCOPED_TRACE(help);
    EXPECT_EQ(Run({help}), 0);
    EXPECT_EQ(out.rfind("usage: orvane2pellux-cli [--home DIR] [--target DIR] [--members] [--messages DIR]\n", 0), 0u)
        << out;
    // The sections in their order, each with an option of its own.
    size_t at = 0;
    for (const char* said :
         {"\nWhat to convert:\n", "  --messages DIR ", "\nMember filters (with --members):\n", "  --min-level N ",
          "\nWhere the output goes:\n", "  --target DIR ", "\nSafety: dry run, checks, journal and undo:\n",
          "  -n, --dry-run ", "  --undo TARGET ", "\nLog, progress and reports:\n", "  -q, --quiet ", "  --progress ",
          "\nOther:\n", "  --version ", "\nExamples:\n", "\nExit status:\n"}) {
      const size_t found = out.find(said, at);
      EXPECT_NE(found, std::string::npos) << said << "\n" << out;
      // Advances only on a match; otherwise one missing heading would make all the later searches
      // fail too.
      if (found != std::string::npos) at = found;
    }
    // The date rule as the member step applies it, with an example.
    EXPECT_NE(out.find("year/month/day with an optional hour:minute[:second],\n"
                       "                           e.g. \"1999/01/01 00:00:00\" or 1999/1/1."),
              std::string::npos);
    EXPECT_NE(out.find("from 50 years before to 49 years after the current\n"), std::string::npos);
    EXPECT_EQ(out.find("current century"), std::string::npos);
    // One table of exit statuses: each once, at the start of its row.
    for (const char* row : {"\n  0     the run completed and everything arrived", "\n  1     an error ended the run",
                            "\n  2     bad usage, a failed check or a refused run", "\n  3     abandoned at a folder",
                            "\n  4     the run completed, but something", "\n  130   stopped by Ctrl-C"}) {
      EXPECT_NE(out.find(row), std::string::npos) << row;
      // The first and the last match are the same position only if the row occurs once.
      EXPECT_EQ(out.find(row), out.rfind(row)) << row;
    }
    EXPECT_EQ(out.find("Exit codes"), std::string::npos);
    // 143 only where a termination request can stop the program (not on Windows).
    EXPECT_EQ(out.find("\n  143   stopped by a termination request") != std::string::npos,
              platform::HasTerminationRequests());
    for (const char* option : {"  --no-journal ", "  --again "})
      EXPECT_NE(out.find(option), std::string::npos) << option;
    EXPECT_EQ(err, "");
  }
  EXPECT_EQ(Run({"--version"}), 0);
  EXPECT_EQ(out, "orvane2pellux-cli " ORVANE_VERSION_TEXT "\n");
  // Help and version are answered before a form is made, although Run also put --again in front of
  // them.
  EXPECT_EQ(forms_made, 0);
}

// The form with an equals sign and the form with a separate argument are equivalent, and the rest
// after the first "=" is taken whole, even when it is empty.
TEST_F(CommandLine, AnOptionTakesItsValueAfterAnEqualsSign) {
  const std::string h = home.Native();
  EXPECT_EQ(
      Run({"--messages=" + h, "--target=" + h + "t=1/", "--no-checks", "--no-journal", "--on-folder-failure=retry"}), 0)
      << err;
  EXPECT_EQ(texts["Edit4"], h);
  EXPECT_EQ(texts["Edit1"], h + "t=1/");  // only the first "=" separates
  // Both are emptied so that the next run takes a snapshot of its own.
  checked.clear();
  journal.clear();
  // Needs --no-checks, because the checks refuse an empty level, as
  // ChecksRefuseWhatWouldGoWrongAndWriteNothing shows. What counts here is that the empty value
  // reaches the field in place of the starting "0".
  EXPECT_EQ(Run({"--members", "--min-level=", "--no-checks"}), 0) << err;
  EXPECT_EQ(texts["Edit3"], "");
}

// A suggestion appears only for a name close to a known one: --dryrun leads to --dry-run, while
// --verbose gets none. A value after "=" is left out of the complaint, as with --target-folder=x.
TEST_F(CommandLine, AMistypedOptionGetsASuggestion) {
  const struct {
    std::string arg, complaint;
  } kCases[] = {
      {"--mesages", "unknown option '--mesages'; did you mean --messages?"},
      {"--member", "unknown option '--member'; did you mean --members?"},
      {"--dryrun", "unknown option '--dryrun'; did you mean --dry-run?"},
      {"--inactive", "unknown option '--inactive'; did you mean --inactive-since?"},
      {"--target-folder=x", "unknown option '--target-folder'"},
      {"--verbose", "unknown option '--verbose'"},
      {"-x", "unknown option '-x'"},
      {"--members=yes", "--members takes no value"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    // --members goes first, so the complaint cannot be the one about having nothing to convert.
    EXPECT_EQ(Run({"--members", c.arg}), 2);
    EXPECT_EQ(err.substr(0, err.find('\n')), "orvane2pellux-cli: " + c.complaint);
  }
  EXPECT_EQ(forms_made, 0);
}

// These mistakes are found from the arguments alone. The folder "d" does not exist, yet the
// complaint is about the usage, so usage is judged before folders are looked at.
TEST_F(CommandLine, BadUsageExitsWith2AndRunsNothing) {
  // The option text is UTF-8, but the controls hold code page 932. A character without a place in
  // it is refused, and so is the byte FF, which is not UTF-8 at all.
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
      // A value left out before the next option: the option is not taken as the value.
      {{"--messages", "--files", "s/files"}, "--messages needs a folder"},
      {{"--members", "--min-level", "--members"}, "--min-level needs a value"},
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
    // The 25 characters after the first newline are exactly "usage: orvane2pellux-cli " with its
    // final blank, which shows that the usage follows the complaint directly.
    EXPECT_EQ(err.substr(err.find('\n') + 1, 25), "usage: orvane2pellux-cli ");
    EXPECT_EQ(out, "");
  }
  EXPECT_EQ(forms_made, 0);
}

}  // namespace

namespace {

// A write error on the log does not stop the conversion: both message steps are in the journal. It
// surfaces at the end, as the last line of the error output and as exit status 1.
TEST_F(CommandLine, ALogThatCannotBeWrittenIsAnError) {
  const std::string errors = home.PathOf("errors.txt");
  int code = 0;
  {
    // Writing to this Linux device fails as if the disk were full. Both redirections end with the
    // inner block, before the error file is read.
    RedirectedStream full(platform::StandardStream::kOutput, "/dev/full");
    RedirectedStream to_file(platform::StandardStream::kError, errors);
    ASSERT_TRUE(full.ok() && to_file.ok());
    // These stream objects hide the fixture's strings of the same names. RunCommandLine is called
    // directly, so neither --again nor the snapshot of Run applies here.
    platform::StandardStream out(platform::StandardStream::kOutput), err(platform::StandardStream::kError);
    code = RunCommandLine({"--messages", src.Native()}, out, err,
                          [this](TForm1& form) { return std::make_unique<RecordingSteps>(form, journal); });
  }
  const std::string said = home.Read("errors.txt");

  EXPECT_EQ(code, 1);
  // The summary of the run, then the failure of the log.
  EXPECT_EQ(said.rfind("orvane2pellux-cli: summary\n", 0), 0u) << said;
  const std::string kLast =
      "orvane2pellux-cli: the log could not be written: " + platform::Cp932ToUtf8(os_text::kNoSpace) + "\n";
  // Fatal, because the subtraction below is unsigned and would wrap if the text were shorter than
  // its expected ending.
  ASSERT_GE(said.size(), kLast.size());
  EXPECT_EQ(said.substr(said.size() - kLast.size()), kLast);
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + src.Native(), "MBoardM " + home.Native()}));
}

// The log and the errors go through two separate streams. The error can land behind the log line
// in the file only if the line has really been written out before the error is.
TEST_F(CommandLine, OnStreamsTheErrorFollowsTheLogLinesBeforeIt) {
  // Both streams append to one file.
  const std::string both = home.PathOf("both.txt");
  int code = 0;
  {
    RedirectedStream log(platform::StandardStream::kOutput, both);
    RedirectedStream errors(platform::StandardStream::kError, both);
    ASSERT_TRUE(log.ok() && errors.ok());
    platform::StandardStream out(platform::StandardStream::kOutput), err(platform::StandardStream::kError);
    code = RunCommandLine({"--messages", src.Native()}, out, err, [this](TForm1& form) {
      auto made = std::make_unique<RecordingSteps>(form, journal);
      made->on_call = [](const std::string& step) {
        if (step == "MESBLconv") throw platform::InOutError("BOARDS.CFG: Input/output error");
      };
      return made;
    });
  }

  EXPECT_EQ(code, 1);
  // Checks only the beginning: the log line, the error and the heading of the summary. The rest of
  // the summary is left open.
  EXPECT_EQ(home.Read("both.txt")
                .rfind("ﾌｫﾙﾀﾞ" + home.Native() + "MES\\を作ります\n" + "BOARDS.CFG: Input/output error\n" +
                           "orvane2pellux-cli: summary\n",
                       0),
            0u);
}

// A folder typed as "D:\PELLUX 本体\" reaches the program as D:\PELLUX 本体" on Windows, and
// runs on over the options after it when more follows.
TEST_F(CommandLine, AFolderThatKeptItsClosingQuote) {
  EXPECT_EQ(Run({"--target", "X:\\PELLUX 本体\"", "--messages", home.Native(), "--no-checks", "--no-journal"}), 0)
      << err;
  // No Windows name holds '"': it stood for the final "\". Elsewhere it is a name's own.
  EXPECT_EQ(texts["Edit1"], platform::TrailingQuoteIsSeparator() ? "X:\\PELLUX 本体\\" : "X:\\PELLUX 本体\"/");
  // The quote stayed open, so the blanks before the end of the line came along.
  journal.clear();
  // The two blanks after the quote follow the same split: dropped together with it on one kind of
  // platform, kept as part of the name on the other.
  EXPECT_EQ(Run({"--messages", home.Native(), "--no-checks", "--no-journal", "--target", "X:\\PELLUX 本体\"  "}), 0)
      << err;
  EXPECT_EQ(texts["Edit1"], platform::TrailingQuoteIsSeparator() ? "X:\\PELLUX 本体\\" : "X:\\PELLUX 本体\"  /");

  // Values that swallowed further options. They are refused on every platform, since carrying on
  // would use a wrong folder and silently lose the options inside the text.
  const struct {
    std::vector<std::string> args;
    const char* option;
  } kSwallowed[] = {
      {{"--target", "D:\\PELLUX 本体\" --members --messages C:\\ORVANE\\MSG\""}, "--target"},
      {{"--messages", "C:\\ORVANE\\MSG\" --files C:\\ORVANE\\FILES\"", "--target", home.Native()}, "--messages"},
      {{"--list-runs", "D:\\PELLUX 本体\" --force"}, "--list-runs"},
  };
  for (const auto& c : kSwallowed) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(Run(c.args), 2);
    // Index 1 is the value as the case gives it; --again was inserted only into Run's own copy.
    // The complaint quotes the whole value, so the swallowed options can be seen.
    EXPECT_EQ(err.rfind("orvane2pellux-cli: " + std::string(c.option) + ": '" + c.args[1] +
                            "' holds the options that followed it: a \\ just before a closing quote makes",
                        0),
              0u)
        << err;
    EXPECT_NE(err.find("End the folder without \\ or double it: \\\\"), std::string::npos) << err;
    EXPECT_EQ(out, "");
  }
  // Two forms from the two accepted runs at the top, and none from the refused ones.
  EXPECT_EQ(forms_made, 2);
}

}  // namespace

namespace {

// The checks come before the form is made, so a refusal has to leave the home folder's listing
// unchanged. The level and the date are parsed here too, instead of failing later in the member
// step.
TEST_F(CommandLine, ChecksRefuseWhatWouldGoWrongAndWriteNothing) {
  const std::string h = home.Native();
  home.MakeDir("msg");
  home.Write("msg/BOARDS.CFG", "");
  home.MakeDir("files");
  home.Write("files/fboards.cfg", "");  // found whatever its letter case
  home.MakeDir("bare");
  home.MakeDir("bare/IDS.BBS");  // a folder of that name
  home.Write("plain", "a file");
  const struct {
    const char* name;
    std::vector<std::string> args;
    // One complaint for each problem, in the order printed. An empty list marks a case that passes
    // and runs.
    std::vector<std::string> complaints;
  } kCases[] = {
      {"home mistyped", {"--home", h + "hmoe", "--members"}, {"--home " + h + "hmoe: no such folder"}},
      {"home is a file", {"--home", h + "plain", "--members"}, {"--home " + h + "plain: not a folder"}},
      {"no member file",
       {"--home", h + "msg", "--members"},
       {"--home " + h + "msg: no IDS.BBS in this folder (expected ORVANE's member file there)"}},
      {"member file is a folder",
       {"--home", h + "bare", "--members"},
       {"--home " + h + "bare: IDS.BBS in this folder is not a regular file (expected ORVANE's member file)"}},
      {"messages alone need no member file", {"--messages", h + "msg"}, {}},
      {"message and file folders swapped",
       {"--messages", h + "files", "--files", h + "msg"},
       {"--messages " + h + "files: no BOARDS.CFG in this folder (expected ORVANE's message board list there)",
        "--files " + h + "msg: no FBOARDS.CFG in this folder (expected ORVANE's file board list there)"}},
      {"target missing",
       {"--target", h + "pellux", "--files", h + "files"},
       {"--target " + h + "pellux: no such folder"}},
      {"notes folder missing", {"--notes", h + "notes/", "--members"}, {"--notes " + h + "notes/: no such folder"}},
      {"level with a fraction",
       {"--members", "--min-level", "1.5"},
       {"--min-level '1.5': expected a whole number such as 3 ('1.5' は数値ではありません)"}},
      {"empty level",
       {"--members", "--min-level", ""},
       {"--min-level '': expected a whole number such as 3 ('' は数値ではありません)"}},
      {"date in words",
       {"--members", "--inactive-since", "yesterday"},
       {"--inactive-since 'yesterday': expected a date such as 1999/01/01 or \"1999/01/01 00:00:00\" ('yesterday' "
        "は日付または時刻ではありません)"}},
      {"empty date",
       {"--members", "--inactive-since="},
       {"--inactive-since '': expected a date such as 1999/01/01 or \"1999/01/01 00:00:00\" ('' "
        "は日付または時刻ではありません)"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    platform::SetProgramFolder(home.Ansi());
    // Listed anew for each case, because the passing case creates its output folder in the home
    // folder.
    const std::vector<std::string> before = home.List();
    // Also counted per case, since the passing case makes a form that would spoil the check for 0
    // in the next ones.
    forms_made = 0;
    const int code = Run(c.args);
    if (c.complaints.empty()) {
      EXPECT_EQ(code, 0) << err;
      EXPECT_EQ(forms_made, 1);
      continue;
    }
    std::string want;
    // Problems are collected and not cut off at the first: swapped source folders give two lines
    // in one run.
    for (const std::string& line : c.complaints) want += "orvane2pellux-cli: " + line + "\n";
    EXPECT_EQ(code, 2);
    // Compares the whole error output, so there is neither a usage text nor a summary after a
    // refusal.
    EXPECT_EQ(err, want + "nothing was written.\n");
    EXPECT_EQ(out, "");
    EXPECT_EQ(forms_made, 0);
    EXPECT_EQ(home.List(), before);
  }
}

// The check must ask for read access only, since the list belongs to the source. One that opened
// the file for writing would refuse a source folder copied from read-only media.
TEST_F(CommandLine, AReadOnlyListFilePassesTheChecks) {
  home.Write("ro/BOARDS.CFG", "");
  ASSERT_EQ(chmod(home.PathOf("ro/BOARDS.CFG").c_str(), 0444), 0);
  EXPECT_EQ(Run({"--messages", home.Native() + "ro"}), 0) << err;
  EXPECT_EQ(forms_made, 1);
}

TEST_F(CommandLine, WithoutChecksTheRunGoesOnAsTheWindowDoes) {
  // The missing folder gets its final separator even so, which the journal entry shows.
  EXPECT_EQ(Run({"--messages", home.Native() + "nowhere", "--no-checks"}), 0) << err;
  EXPECT_EQ(journal.front(), "MESBLconv " + home.Native() + "nowhere/");
}

// What each step reports, given to the run through the recording steps.
class ReportingRun : public CommandLine {
 protected:
  ReportingRun() {
    message_boards = {{1, "雑談"}};
    file_boards = {{2, "ソフト"}};
    on_call = [this](const std::string& step, TForm1& form) {
      // Looking up a step that has no entry adds an empty function, and calling that would throw;
      // hence the test before the call.
      if (events[step]) events[step](form.Status());
    };
  }
  // Static, so that the lambdas without captures further down can call it.
  static AnsiString A(const std::string& utf8) { return Sj(utf8); }
  std::map<std::string, std::function<void(RunStatus&)>> events;  // by step
};

// Status 4 is for source content that did not arrive. Missing board files or lists, an entry
// already deleted in the source, and a full member table with no member after it lose nothing and
// give 0.
TEST_F(ReportingRun, ExitStatusFourWhenSomethingOfTheSourceDidNotArrive) {
  const AnsiString upload = A("/o/GAME\\FILE0007.BIN"), upload_target = A("/p/File\\GAME\\007.A.LZH");
  const AnsiString desc = A("/o/GAME\\MESS\\MESS0007.TXT"), desc_target = A("/p/File\\GAME\\A.LZH.TXT");
  // Every copy is announced with its two paths, and the result that follows names only the kind.
  // The paths in the summary therefore come from the latest announcement, and the order of the two
  // calls matters.
  auto copy_upload = [=](RunStatus& s) { s.CopyStarting(CopyKind::kUpload, upload, upload_target); };
  auto copy_desc = [=](RunStatus& s) { s.CopyStarting(CopyKind::kDescription, desc, desc_target); };
  const struct {
    const char* name;
    std::map<std::string, std::function<void(RunStatus&)>> events;
    int status;
    std::string left_behind;  // the summary's line for it
  } kCases[] = {
      {"upload not copied",
       {{"FConv",
         [=](RunStatus& s) {
           copy_upload(s);
           s.NotCopied(CopyKind::kUpload, CopyFailure::kSourceMissing, 0);
         }}},
       4,
       "upload not copied (entry marked deleted): /o/GAME\\FILE0007.BIN -> /p/File\\GAME\\007.A.LZH (the source "
       "file is missing)"},
      {"description not copied",
       {{"FConv",
         [=](RunStatus& s) {
           copy_upload(s);
           s.Copied(CopyKind::kUpload);
           copy_desc(s);
           s.NotCopied(CopyKind::kDescription, CopyFailure::kTargetExists, 0);
         }}},
       4,
       "description not copied: /o/GAME\\MESS\\MESS0007.TXT -> /p/File\\GAME\\A.LZH.TXT (the target file exists "
       "already)"},
      {"message board stopped at a member lookup",
       {{"MESconv",
         [=](RunStatus& s) {
           s.BoardFileOpened(BoardKind::kMessages, A("/o/MESS01.BBS"));
           s.BoardStoppedAtMember(BoardKind::kMessages, 1, 0);
         }}},
       4,
       "message board #1 雑談: stopped at a member that IDS.BBS does not hold; the rest of the board was not "
       "converted"},
      {"file board stopped at a member lookup",
       {{"FConv",
         [=](RunStatus& s) {
           s.BoardFileOpened(BoardKind::kFiles, A("/o/Files02.BBS"));
           s.BoardStoppedAtMember(BoardKind::kFiles, 2, 0);
         }}},
       4,
       "file board #2 ソフト: stopped at a member that IDS.BBS does not hold; the rest of the board was not converted"},
      {"file board name that cannot be used",
       {{"FbsRead", [=](RunStatus& s) { s.BoardNameUnusable(3, "..", A("/o/.."), A("/p/File\\..")); }}},
       4,
       "file board ..: its folder name cannot be used, the board was not converted"},
      {"a member beyond the limit",
       {{"IDsConv",
         [=](RunStatus& s) {
           // This record is gone when the lambda returns, while the summary naming the member is
           // printed at the end of the run.
           TCurMember m;
           m.ID = "M2001";
           m.Handle = A("ハンドル");
           s.MemberTableFull();
           // Names the first record past the table: records count from 0, so number 2000 is the
           // 2001st.
           s.MemberBeyondLimit(2000, &m);
         }}},
       4,
       "member M2001 ハンドル (record 2000 of IDS.BBS): beyond the limit of 2000 members, not converted"},
      {"board files missing",
       {{"MESconv", [=](RunStatus& s) { s.BoardFileMissing(BoardKind::kMessages, A("/o/MESS01.BBS")); }}},
       0,
       ""},
      {"list missing",
       {{"FbsRead", [=](RunStatus& s) { s.ListMissing(BoardKind::kFiles, A("/o/FBOARDS.CFG")); }}},
       0,
       ""},
      {"member table full and nothing after it", {{"IDsConv", [](RunStatus& s) { s.MemberTableFull(); }}}, 0, ""},
      {"entry deleted in the source", {{"FConv", [=](RunStatus& s) { s.EntryDeleted(upload); }}}, 0, ""},
      {"all copied",
       {{"FConv",
         [=](RunStatus& s) {
           copy_upload(s);
           s.Copied(CopyKind::kUpload);
           copy_desc(s);
           s.Copied(CopyKind::kDescription);
         }}},
       0,
       ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    events = c.events;
    // All three parts are selected in every case, so each step that a case may hook is really
    // called.
    EXPECT_EQ(Run({"--members", "--messages", src.Native(), "--files", src.Native()}), c.status) << err;
    EXPECT_NE(err.find("  exit status " + std::to_string(c.status) + ": "), std::string::npos) << err;
    if (c.status == 4) {
      // The count in brackets shows that the case left exactly one thing behind, and the line
      // after it says which.
      EXPECT_NE(err.find("  not converted (1):\n    " + c.left_behind + "\n"), std::string::npos) << err;
    } else {
      EXPECT_EQ(err.find("not converted"), std::string::npos) << err;
    }
  }
}

// Runs the same conversion twice, first quiet and with a log file, then in full. The log file of
// the first run must equal the standard output of the second.
TEST_F(ReportingRun, QuietKeepsWhatWentWrongAndTheDialogsAndTheLogFileKeepsAll) {
  // Made in advance so that both runs meet the same dialog. Otherwise only the second would find
  // the folder there, and the two texts would differ.
  home.MakeDir("MES");  // the folder-failure dialog
  events = {{"MESconv",
             [](RunStatus& s) {
               s.BoardFileOpened(BoardKind::kMessages, A("/o/MESS01.BBS"));
               s.MessageStored(1, "SYSOP", A("こんにちは"));
               s.BoardStoppedAtMember(BoardKind::kMessages, 1, 1);
             }},
            {"FConv", [](RunStatus& s) {
               s.BoardFileOpened(BoardKind::kFiles, A("/o/Files02.BBS"));
               // The day number 36162 is printed as 1999/01/02, which the checks at the end look
               // for.
               s.EntryRead("A.LZH", 36162, "SYSOP");
               s.CopyStarting(CopyKind::kUpload, A("/o/FILE0001.BIN"), A("/p/001.A.LZH"));
               s.NotCopied(CopyKind::kUpload, CopyFailure::kSourceMissing, 0);
             }}};
  const std::string log_file = home.PathOf("run.log");
  EXPECT_EQ(Run({"-q", "--messages", src.Native(), "--files", src.Native(), "--log-file", log_file}), 4);
  const std::string mes = home.Native() + "MES\\";
  const std::string dialog = "フォルダ" + mes + "\n" + "の作成に失敗しました。\n" +
                             "不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。\n";
  // Quiet drops the lines about folders and boards being started and the messages themselves. It
  // keeps the dialog, the stop at a member, the failed copy with the paths it was about, and the
  // closing text.
  EXPECT_EQ(out, dialog + "IDS.BBSファイルがねぇから変換中止ね\n" +
                     "ﾌｧｲﾙ/o/FILE0001.BINを\n/p/001.A.LZHにリネームしてコピー中\n" +
                     "コピーできませんでした。(削除ファイルにしました)\n" + "変換作業を終了しました。\n");
  // Saved because the next run empties the output first.
  const std::string quiet_out = out;

  // The log file holds what stdout holds without --quiet.
  EXPECT_EQ(Run({"--messages", src.Native(), "--files", src.Native()}), 4);
  EXPECT_EQ(home.Read("run.log"), out);
  EXPECT_NE(out.find("#1 SYSOP こんにちは\n"), std::string::npos) << out;
  EXPECT_NE(out.find("A.LZH\n1999/01/02 : SYSOP\n"), std::string::npos) << out;
  EXPECT_NE(out, quiet_out);
}

TEST_F(ReportingRun, TheReportHoldsTheSummaryAsJson) {
  // MESconv reports an opened board but FConv does not, hence one message board converted and no
  // file board below. The single failed upload counts as one entry, flagged and not copied.
  events = {{"MESconv",
             [](RunStatus& s) {
               s.BoardFileOpened(BoardKind::kMessages, A("/o/MESS01.BBS"));
               s.MessageStored(1, "SYSOP", A("こんにちは"));
               s.MessageStored(2, "GUEST", "\"Re\"");
             }},
            {"FConv", [](RunStatus& s) {
               s.CopyStarting(CopyKind::kUpload, A("/o/GAME\\FILE0001.BIN"), A("/p/001.A.LZH"));
               s.NotCopied(CopyKind::kUpload, CopyFailure::kSourceMissing, 0);
             }}};
  const std::string report = home.PathOf("report.json");
  EXPECT_EQ(Run({"--messages", src.Native(), "--files", src.Native(), "--report=" + report}), 4);
  const std::string json = home.Read("report.json");
  // Looks for parts and not the whole text. The members are null because that step was not
  // selected, which differs from a step that ran and found none.
  for (const std::string& part : std::vector<std::string>{
           "\"dry_run\": false, \"exit_status\": 4, \"error\": null", "\"members\": null",
           "\"messages\": {\"boards_converted\": 1, \"stored\": 2, \"deleted\": 0}",
           "\"files\": {\"boards_converted\": 0, \"entries\": 1, \"flagged\": 1, \"copied\": 0, \"not_copied\": 1, "
           "\"descriptions_copied\": 0, \"descriptions_not_copied\": 0}",
           "{\"kind\": \"upload\", \"reason\": \"source_missing\", \"by_rule\": false, \"board\": 2, ",
           "\"source\": \"" + InJson(NativeForm("/o/GAME/FILE0001.BIN")) + "\", \"target\": \"" +
               InJson(NativeForm("/p/001.A.LZH")) + "\", ",
           "\"left_behind_count\": 1, \"not_arrived\": 1}\n"})
    EXPECT_NE(json.find(part), std::string::npos) << part << "\n" << json;
}

// The report file is tried before the run, so a conversion is not carried out only to lose its
// report at the end. The complaint stands alone, without the usage text that other mistakes bring.
TEST_F(CommandLine, AnOutputFileThatCannotBeMadeIsBadUsage) {
  EXPECT_EQ(Run({"--messages", src.Native(), "--report", home.Native() + "no/such/report.json"}), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: --report " + home.Native() + "no/such/report.json: cannot be written (" +
                     home.Native() + "no/such/report.json: " + os_text::kNoPath + ")\n");
  EXPECT_EQ(forms_made, 0);
}

}  // namespace
