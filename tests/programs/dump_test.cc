// --dump on the sample data and on what the command line converts it into: every kind
// of record file, the fields of a member against its source, the kind by name and by
// --format, a file cut short, a value that is no date, one record.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "cli/command_line.h"
#include "platform/little_endian.h"
#include "programs/program_steps.h"
#include "support/json_check.h"
#include "support/temp_dir.h"
#include "support/test_samples.h"

namespace fs = std::filesystem;

namespace {

// The members of one JSON object of a line, each key with its value as JSON text. Takes
// the flat objects --dump prints: strings, numbers, null and lists of numbers.
std::map<std::string, std::string> Members(const std::string& line) {
  std::map<std::string, std::string> members;
  // `at` starts after the opening brace, and each turn leaves it on the quote of the next key. In
  // {"record": 0, "id": "A"} the first key starts at 1 and ends before 9, its value stands at 11
  // and ends at 12, and the next turn starts at 14.
  size_t at = 1;
  const auto string_end = [&line](size_t from) {
    // `from` is the index of an opening quote, and the result is the index just past its closing
    // one. A backslash skips two characters, so an escaped quote does not end the text. There is
    // no bounds check: the text must be closed.
    size_t i = from + 1;
    while (line[i] != '"') i += line[i] == '\\' ? 2 : 1;
    return i + 1;
  };
  while (at < line.size() && line[at] == '"') {
    const size_t key_end = string_end(at);
    // `key_end` lies past the closing quote, so taking 2 off the distance drops both quotes: 9 - 1
    // - 2 gives the six letters of "record".
    const std::string key = line.substr(at + 1, key_end - at - 2);
    size_t value = key_end + 2;  // after ": "
    size_t end = value;
    if (line[value] == '"') {
      end = string_end(value);
    } else if (line[value] == '[') {
      // A list is taken whole up to its first bracket, so the commas inside it do not end the
      // value. A list within a list would be cut short.
      end = line.find(']', value) + 1;
    } else {
      // A number or null has no closing mark of its own: it ends at the comma, or at the brace for
      // the last member. In the latter case `at` then lands beyond the line and the loop stops.
      end = line.find_first_of(",}", value);
    }
    // Texts keep their quotes here, which keeps the value null apart from a text "null". Expected
    // values in the tests must therefore carry the quotes too.
    members[key] = line.substr(value, end - value);
    at = end + 2;  // after ", "
  }
  return members;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  // A newline at the very end gives no empty extra line, so the number of lines can be compared
  // with the number of records.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The keys of a line in their order.
std::vector<std::string> Keys(const std::string& line) {
  // Members() puts its keys into a sorted map, so the order in which a line prints them has to be
  // read from the line itself.
  std::vector<std::string> keys;
  for (size_t at = line.find('"'); at != std::string::npos;) {
    const size_t end = line.find('"', at + 1);
    // Only quoted text followed by a colon and a space counts as a key.
    if (line.compare(end + 1, 2, ": ") == 0) keys.push_back(line.substr(at + 1, end - at - 1));
    // Past the value: the next key follows ", ".
    at = line.find(", \"", end);
    // Steps over the comma and the space onto the quote of the next key, where the loop expects to
    // stand.
    if (at != std::string::npos) at += 2;
  }
  return keys;
}

// The sample is converted once for the whole suite, and the tests dump both the source files and
// the converted ones. Those folders are shared, so a test that needs a changed or renamed file
// puts it into its own `work` folder.
class Dump : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sample_ = new TestSample("small-seed3");
    work_ = new TempDir;
    // The sample is only read: the run's target and notes go into a folder of the suite.
    fs::create_directories(work_->PathOf("target"));
    fs::create_directories(work_->PathOf("notes"));
    std::string out, err;
    const int code = RunCommandLine(
        {"--home", Src("home/"), "--target", work_->PathOf("target/"), "--notes", work_->PathOf("notes/"), "--members",
         "--messages", Src("msg/"), "--files", Src("files/"), "--no-journal"},
        [&out](std::string_view s) { out += s; }, [&err](std::string_view s) { err += s; }, &ProgramSteps::Make);
    // Status 4 is a completed run too, one where something of the source did not arrive, so the
    // target can still be dumped.
    ASSERT_TRUE(code == 0 || code == 4) << err;
  }
  static void TearDownTestSuite() {
    delete sample_;
    delete work_;
  }

  static std::string Src(const std::string& name) { return sample_->PathOf(name); }
  static std::string Target(const std::string& name) { return work_->PathOf("target/" + name); }

  // The first file in `folder` (recursively) whose name matches `suffix` case-blind.
  static std::string FirstFile(const std::string& folder, const std::string& suffix) {
    // The whole file name is compared, not just its end: the lengths must agree. An 'N' in the
    // pattern stands for any one character, so "MESSNN.BBS" finds mess07.bbs. The pattern must be
    // in upper case, because only the names found are converted.
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      std::string name = entry.path().filename().string();
      // The cast to unsigned char is needed because toupper is undefined for negative values,
      // which bytes above 127 can be in a plain char.
      for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      if (entry.is_regular_file() && name.size() == suffix.size() &&
          std::equal(suffix.begin(), suffix.end(), name.begin(), [](char a, char b) { return a == b || a == 'N'; }))
        found.push_back(entry.path().string());
    }
    // Directory iteration has no fixed order; sorting makes the choice the same in each run.
    std::sort(found.begin(), found.end());
    // An empty result means that nothing matched; callers have to check for it before they use the
    // path.
    return found.empty() ? "" : found[0];
  }

  // Returns the exit status and leaves the printed text in `out` and `err`. The callbacks append,
  // so both are cleared first, and a test that compares two runs must copy the first output before
  // it calls this again.
  int Run(std::vector<std::string> args) {
    out.clear();
    err.clear();
    return RunCommandLine(
        args, [this](std::string_view s) { out += s; }, [this](std::string_view s) { err += s; }, &ProgramSteps::Make);
  }

  static TestSample* sample_;
  static TempDir* work_;
  TempDir work;
  std::string out, err;
};
TestSample* Dump::sample_ = nullptr;
TempDir* Dump::work_ = nullptr;

TEST_F(Dump, EveryKindGivesOneObjectARecordWithItsLayoutsFields) {
  // The keys are listed in the order they are printed. The record size is stated here as well, so
  // that the number of lines can be checked against the file's size.
  const struct {
    std::string file;
    int record_size;
    std::vector<std::string> keys;
  } kCases[] = {
      {Src("home/IDS.BBS"), 345, {"record",         "id",
                                  "last_login",     "last_login_value",
                                  "last_news",      "last_news_value",
                                  "last_file_news", "last_file_news_value",
                                  "password",       "level",
                                  "other_text",     "memo",
                                  "flags",          "sign_on",
                                  "sign_on_text",   "telegram_bell",
                                  "hobby",          "address",
                                  "phone",          "birthday",
                                  "handle"}},
      {Src("msg/BOARDS.CFG"), 129, {"record", "title", "read_level", "write_level", "name", "sig_op"}},
      {FirstFile(Src("msg"), "MESSNN.BBS"),
       96,
       {"record", "number", "author", "delete_mark", "title", "date_text", "date_text_text", "reply_to", "text_pos"}},
      {Src("files/FBOARDS.CFG"), 129, {"record", "title", "read_level", "write_level", "path"}},
      {FirstFile(Src("files"), "FILESNN.BBS"),
       81,
       {"record", "file_name", "uploader", "date", "date_text", "file_size", "downloads", "description"}},
      {Target("User.dat"), 608, {"record",         "id",
                                 "password",       "handle",
                                 "level",          "address",
                                 "other_text",     "phone",
                                 "hobby",          "birthday",
                                 "preset1",        "preset_zero",
                                 "last_login",     "last_login_value",
                                 "last_news",      "last_news_value",
                                 "memo",           "sign_on",
                                 "sign_on_value",  "preset_flag",
                                 "flags",          "preset2",
                                 "last_file_news", "last_file_news_value",
                                 "telegram_bell",  "preset3"}},
      {Target("Boards.Dat"),
       204,
       {"record", "visible", "name", "title", "read_level", "write_level", "sig_op", "last_date", "last_date_value",
        "last_number"}},
      {Target("FBoards.Dat"),
       204,
       {"record", "visible", "name", "title", "read_level", "write_level", "sig_op", "last_date", "last_date_value",
        "last_number"}},
      {FirstFile(Target("MES"), "MESNN.IDX"),
       112,
       {"record", "deleted", "id", "handle", "title", "date", "date_value", "text_offset", "text_length", "flags"}},
      {FirstFile(Target("File"), "FILES.IDX"),
       112,
       {"record", "deleted", "one", "id", "description", "date", "date_value", "file_name", "file_size", "downloads"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.file);
    ASSERT_FALSE(c.file.empty());
    ASSERT_EQ(Run({"--dump", c.file}), 0) << err;
    // Nothing on stderr: a file that fits its layout gives no complaint.
    EXPECT_EQ(err, "");
    const auto size = static_cast<int64_t>(fs::file_size(c.file));
    ASSERT_EQ(size % c.record_size, 0);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(static_cast<int64_t>(lines.size()), size / c.record_size);
    // An empty file would pass the checks so far with no lines at all, and the loop below would
    // compare nothing.
    ASSERT_GT(lines.size(), 0u);
    for (size_t k = 0; k < lines.size(); ++k) {
      SCOPED_TRACE(lines[k]);
      EXPECT_EQ(JsonCheck::Problem(lines[k]), "");
      EXPECT_EQ(Members(lines[k])["record"], std::to_string(k));
      // The layout's fields, a "_bytes" twin beside a text that does not decode.
      std::vector<std::string> keys = Keys(lines[k]);
      std::erase_if(keys, [](const std::string& key) { return key.ends_with("_bytes"); });
      EXPECT_EQ(keys, c.keys);
    }
  }
}

TEST_F(Dump, AConvertedMemberHoldsTheFieldsOfItsSource) {
  ASSERT_EQ(Run({"--dump", Src("home/IDS.BBS")}), 0) << err;
  const std::vector<std::string> source = Lines(out);
  ASSERT_EQ(Run({"--dump", Target("User.dat")}), 0) << err;
  const std::vector<std::string> target = Lines(out);
  // The suite's run sets no member filter, so no member is dropped and record k is the same member
  // on both sides.
  ASSERT_EQ(source.size(), target.size());
  ASSERT_GT(source.size(), 2u);
  int flagged = 0;
  for (size_t k = 0; k < source.size(); ++k) {
    SCOPED_TRACE(source[k] + "\n" + target[k]);
    // Looking up a missing key gives an empty text instead of failing, and two missing keys would
    // compare equal. The names used below must therefore be ones that both layouts print, as the
    // key lists of the first test require.
    std::map<std::string, std::string> from = Members(source[k]), to = Members(target[k]);
    for (const char* same : {"record", "id", "handle", "level", "last_login", "last_news", "last_file_news", "sign_on",
                             "flags", "other_text", "phone"})
      EXPECT_EQ(from[same], to[same]) << same;
    // The stored date-times are the days the source's values stand for.
    EXPECT_NE(to["last_login"], "null");
    // Only a source value of 1 is carried over as 1; whatever else the source holds becomes 0.
    EXPECT_EQ(to["telegram_bell"], from["telegram_bell"] == "1" ? "1" : "0");
    // The birthday gets "??" before the source's four bytes.
    EXPECT_EQ(to["birthday"], "\"??" + from["birthday"].substr(1));
    // This text is the same for each member and is not taken from the source record.
    EXPECT_EQ(to["preset2"], "\"E-MAIL\"");
    // A member without flags prints an empty list, so this counts the members where the comparison
    // had something to compare.
    flagged += from["flags"] != "[]";
  }
  EXPECT_GT(flagged, 0);  // the comparison of flags compared some
}

TEST_F(Dump, TheKindIsToldByTheNameWhateverItsCaseOrByFormat) {
  const std::string messages = FirstFile(Src("msg"), "MESSNN.BBS");
  ASSERT_EQ(Run({"--dump", messages}), 0) << err;
  // Kept as a copy, since the next Run() clears `out`.
  const std::string want = out;
  // This name tells the kind although it is in lower case; the next copy, board.bin, has a name
  // that tells nothing.
  fs::copy_file(messages, work.PathOf("mess42.bbs"));
  fs::copy_file(messages, work.PathOf("board.bin"));
  // The number in a --format name may be written as nn or as digits, in either case, the value may
  // follow an equals sign, and --format may stand before --dump.
  const std::vector<std::vector<std::string>> kArgs = {
      {"--dump", work.PathOf("mess42.bbs")},
      {"--dump", work.PathOf("board.bin"), "--format", "MESSnn.BBS"},
      {"--dump", work.PathOf("board.bin"), "--format=mess07.BBS"},
      {"--format", "messnn.bbs", "--dump", work.PathOf("mess42.bbs")},
  };
  for (const auto& args : kArgs) {
    SCOPED_TRACE(args[1]);
    EXPECT_EQ(Run(args), 0) << err;
    EXPECT_EQ(out, want);
  }
  // --format wins over the name: the same bytes as another kind.
  fs::copy_file(Target("Boards.Dat"), work.PathOf("IDS.BBS"));
  ASSERT_EQ(Run({"--dump", work.PathOf("IDS.BBS"), "--format", "Boards.Dat"}), 0) << err;
  // Both layouts start with "record", so the second key tells them apart: "visible" for
  // Boards.Dat, "id" for IDS.BBS.
  EXPECT_EQ(Keys(Lines(out)[0])[1], "visible");

  // Without --format the same file is refused as misuse, before any record is printed.
  EXPECT_EQ(Run({"--dump", work.PathOf("board.bin")}), 2);
  EXPECT_EQ(err, "orvane2pellux-cli: the kind of " + work.PathOf("board.bin") +
                     " is not told by its name: give it with --format (--help lists the kinds)\n");
  EXPECT_EQ(out, "");
}

TEST_F(Dump, AFileCutShortIsPrintedAsFarAsItGoesAndExitsWith5) {
  ASSERT_EQ(Run({"--dump", Src("home/IDS.BBS")}), 0) << err;
  const std::vector<std::string> whole = Lines(out);
  std::ifstream in(Src("home/IDS.BBS"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Two whole records and 100 bytes of a third, 790 bytes together.
  work.Write("IDS.BBS", bytes.substr(0, 2 * 345 + 100));
  EXPECT_EQ(Run({"--dump", work.PathOf("IDS.BBS")}), 5);
  // The whole records before the cut come out just as they do from the full file.
  EXPECT_EQ(out, whole[0] + "\n" + whole[1] + "\n");
  EXPECT_EQ(err, "orvane2pellux-cli: " + work.PathOf("IDS.BBS") +
                     " is not of the format IDS.BBS: its size is not a whole number of 345-byte records; the last 100 "
                     "bytes (record 2, cut short) were not printed\n");
  // The same bytes as the extended layout: 790 bytes are two records of 354 and 82 more.
  EXPECT_EQ(Run({"--dump", work.PathOf("IDS.BBS"), "--extended-ids"}), 5);
  // With 354 bytes a record the second one is read 9 bytes too late in these data, so only the
  // number of lines is checked and not their fields.
  EXPECT_EQ(Lines(out).size(), 2u);
  EXPECT_NE(err.find("whole number of 354-byte records; the last 82 bytes (record 2, cut short)"), std::string::npos)
      << err;
}

TEST_F(Dump, ADateThatIsNoneIsNullSaidAndExitsWith5) {
  std::ifstream in(Target("User.dat"), std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Record 1 is changed below, so the file must hold at least records 0 and 1.
  ASSERT_GE(bytes.size(), 2u * 608);
  // Record 1's last log-in: a value that is not a number.
  platform::StoreLe64(reinterpret_cast<uint8_t*>(bytes.data()) + 608 + 388, 0x7FF8000000000000ull);
  work.Write("User.dat", bytes);
  EXPECT_EQ(Run({"--dump", work.PathOf("User.dat")}), 5);
  const std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), bytes.size() / 608);  // every record printed
  EXPECT_EQ(Members(lines[1])["last_login"], "null");
  // JSON has no way to write a NaN, so the raw value is null as well and the line stays valid.
  EXPECT_EQ(Members(lines[1])["last_login_value"], "null");
  EXPECT_EQ(JsonCheck::Problem(lines[1]), "");
  // The bad value affects its own record only: the one before it still has its date.
  EXPECT_NE(Members(lines[0])["last_login"], "null");
  EXPECT_EQ(err, "orvane2pellux-cli: " + work.PathOf("User.dat") +
                     " is not of the format User.dat: record 1: last_login is not a date-time\n");
}

TEST_F(Dump, RecordNPrintsThatRecordCountedFrom0) {
  ASSERT_EQ(Run({"--dump", Target("User.dat")}), 0) << err;
  // The full dump is the reference: --record must print exactly the line that stands at that place
  // in it.
  const std::vector<std::string> whole = Lines(out);
  ASSERT_GT(whole.size(), 3u);
  EXPECT_EQ(Run({"--dump", Target("User.dat"), "--record", "2"}), 0) << err;
  EXPECT_EQ(out, whole[2] + "\n");
  EXPECT_EQ(Run({"--dump", Target("User.dat"), "--record", "0"}), 0) << err;
  EXPECT_EQ(out, whole[0] + "\n");
  // The count is the first number past the end: with 10 records the last is 9, and --record 10 is
  // refused.
  const std::string n = std::to_string(whole.size());
  EXPECT_EQ(Run({"--dump", Target("User.dat"), "--record", n}), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "orvane2pellux-cli: " + Target("User.dat") + " holds " + n +
                     " whole records (counted from 0): there is no record " + n + "\n");
}

TEST_F(Dump, AFileThatCannotBeReadExitsWith1) {
  // Nothing was put into this test's own folder, so the file does not exist. Its name does tell
  // the kind, so the run gets as far as opening it and ends with 1 and not with 2.
  EXPECT_EQ(Run({"--dump", work.PathOf("User.dat")}), 1);
  // Searching backwards from position 0 tests only the start of the text; the reason after the
  // colon is left open.
  EXPECT_EQ(err.rfind("orvane2pellux-cli: " + work.PathOf("User.dat") + " cannot be read: ", 0), 0u) << err;
  EXPECT_EQ(out, "");
}

TEST_F(Dump, MisuseIsToldAndExitsWith2) {
  // A file that can be dumped, so that the complaints come from the arguments and not from the
  // file.
  const std::string f = Target("User.dat");
  const struct {
    std::vector<std::string> args;
    std::string complaint;
  } kCases[] = {
      {{"--dump"}, "--dump needs a value"},
      {{"--dump", ""}, "--dump needs a file whose name code page 932 can hold"},
      {{"--dump", f, "--members"}, "--dump does not go with '--members'"},
      {{"--dump", f, "--undo", f}, "--dump and --undo do not go together"},
      {{"--record", "1", "--members"}, "--record needs --dump"},
      {{"--undo", f, "--record", "1"}, "--record needs --dump"},
      {{"--format", "IDS.BBS", "--members"}, "--format needs --dump"},
      {{"--dump", f, "--record", "x"}, "--record takes a record's number, counted from 0, not 'x'"},
      {{"--dump", f, "--record", "-1"}, "--record takes a record's number, counted from 0, not '-1'"},
      {{"--dump", f, "--format", "MESS.BBS"}, "--format takes a kind of file that --help lists, not 'MESS.BBS'"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.complaint);
    EXPECT_EQ(Run(c.args), 2);
    // Only the first line is compared; whatever follows the complaint is left open.
    EXPECT_EQ(err.substr(0, err.find('\n')), "orvane2pellux-cli: " + c.complaint);
    EXPECT_EQ(out, "");
  }
}

}  // namespace
