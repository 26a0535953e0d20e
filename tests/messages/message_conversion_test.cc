/*
 * Converts boards with MESconv from source files built in memory and checks the log, the stored
 * messages and the board table. A SourceBoard gathers index records and text, WriteBoard puts them
 * into src_, Run converts one board into the MES folder of target_, and Stored and Block read the
 * result back. The body of a message runs from 8 bytes after its TextPos to the TextPos of the
 * next index record, or to the end of the text file for the last one. Author numbers from 1 pick a
 * record of IDS.BBS in home_, and 0 is a guest.
 */
#include "messages/message_conversion.h"

#include <gtest/gtest.h>

#include "message_fixtures.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/file_services.h"
#include "support/failing_disk.h"
#include "support/os_texts.h"
#include "support/record_counter.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

namespace {

// The clock is given the address of this value, so it has to outlive each test, as a constant at
// namespace scope does.
constexpr platform::TDateTime kNow = 45000.5;

// The stored text block of message `number`: "#", six digits, CR LF, the body.
std::string BlockOf(int number, const std::string& body) { return "#" + platform::ZeroPad(number, 6) + "\r\n" + body; }

class MessageConversionTest : public ::testing::Test {
 protected:
  MessageConversionTest() {
    platform::SetProgramFolder(home_.Ansi());
    platform::SetNowForTesting(&kNow);
    // The order of the records gives the author numbers: SYSOP is author 1 and TARO author 2,
    // while an author of 3 has no record.
    home_.Write("IDS.BBS", MemberRecord("SYSOP", "Operator") + MemberRecord("TARO", "Taro"));
    // MESconv does not create the folder it stores into; AStoreFailureFollowsTheMessagesLogLine
    // depends on that.
    target_.MakeDir("MES");
  }
  ~MessageConversionTest() override { platform::SetNowForTesting(nullptr); }

  // Board numbers take two digits in the file names: board 5 becomes MESS05.BBS for the index and
  // MESS05.TXT for the text.
  void WriteBoard(int board, const SourceBoard& b) {
    const std::string nn = platform::ZeroPad(board, 2);
    src_.Write("MESS" + nn + ".BBS", b.index);
    src_.Write("MESS" + nn + ".TXT", b.text);
  }
  void Run(int board) { MESconv(source_, tables_, target_.Ansi() + "MES\\", host_, board, src_.Ansi()); }
  // Gives the thrown error as one text with its class name first, or "(no error)" when the run
  // ends normally.
  std::string RunError(int board) {
    return ErrorOf([&] { Run(board); });
  }
  std::vector<StoredMessage> Stored(int board) const {
    const std::string name = "MES/MES" + platform::ZeroPad(board, 2) + ".IDX";
    // A store that was never created reads as no messages, so a test can check the count without
    // looking for the file first.
    return target_.Exists(name) ? StoredMessages(target_.Read(name)) : std::vector<StoredMessage>{};
  }
  // The text block of a stored message.
  std::string Block(int board, const StoredMessage& s) const {
    // Cut by the offset and length held in the index record, so a wrong value in either shows up
    // as a wrong block.
    return target_.Read("MES/MES" + platform::ZeroPad(board, 2) + ".TXT").substr(s.text_offset(), s.text_length());
  }
  std::string StartLine(int board) const {
    return "ﾌｧｲﾙ" + src_.Native() + "MESS" + platform::ZeroPad(board, 2) + ".BBSの処理を開始します。";
  }
  std::string TextPath(int board) const { return src_.Native() + "MESS" + platform::ZeroPad(board, 2) + ".TXT"; }

  TempDir home_, src_, target_;
  SourceData source_;
  BoardTables tables_;
  RecordingHost host_;
};

}  // namespace

TEST_F(MessageConversionTest, ConvertsEachMessageWithItsAuthorTitleDateAndText) {
  SourceBoard b;
  b.Add({.number = 1, .author = 1, .title = "Hello", .date_text = "1999/01/02 03:04:05", .body = "first body"});
  b.Add({.number = 2, .author = 2, .title = "Hello", .date_text = "2001/12/31", .reply_to = 1, .body = "second"});
  b.Add({.number = 3, .author = 0, .title = Sj("題名"), .date_text = "2002/02/03 23:59:59", .body = "third, last"});
  WriteBoard(5, b);
  // Counted before the run and compared after it, which also catches open files that source_ does
  // not hold.
  const int descriptors = OpenDescriptors();
  Run(5);
  EXPECT_EQ(host_.Utf8Lines(),
            (std::vector<std::string>{StartLine(5), "#1 SYSOP Hello", "#2 TARO Re:1)Hello", "#3 GUEST 題名"}));
  EXPECT_EQ(host_.processed, 3);
  const auto stored = Stored(5);
  ASSERT_EQ(stored.size(), 3u);
  const struct {
    const char* id;
    const char* handle;
    std::string title, date, block;
    uint8_t deleted;
  } kWant[] = {
      {"SYSOP", "Operator", "Hello", "1999/01/02 3:04:05", "#000001\r\nfirst body", 0},
      {"TARO", "Taro", "Re:1)Hello", "2001/12/31", "#000002\r\nsecond", 0},
      {"GUEST", "", Sj("題名"), "2002/02/03 23:59:59", "#000003\r\nthird, last", 0},
  };
  for (size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(stored[i].id(), kWant[i].id);
    EXPECT_EQ(stored[i].handle(), kWant[i].handle);
    EXPECT_EQ(stored[i].title(), kWant[i].title);
    // The text form drops the leading zero of the hour and a time of midnight: 03:04:05 comes back
    // as 3:04:05, and 2001/12/31 has no time at all.
    EXPECT_EQ(platform::DateTimeToStr(stored[i].date()), kWant[i].date);
    EXPECT_EQ(Block(5, stored[i]), kWant[i].block);  // the 8 bytes at TextPos never appear
    EXPECT_EQ(stored[i].deleted(), kWant[i].deleted);
  }
  EXPECT_EQ(tables_.MesBoards[4].LastNumber, 3);
  EXPECT_EQ(tables_.MesBoards[4].LastDate, stored[2].date());
  EXPECT_FALSE(source_.SrcFile.IsOpen());
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(MessageConversionTest, ReplyTitlesKeepTheirPrefixAndAreCutToSixtyBytes) {
  // The prefix counts toward the 60 bytes. "Re:12)" takes 6 and leaves 54; "Re:3)" takes 5 and
  // leaves 55, an odd number that ends on the first half of a double-byte character.
  const struct {
    const char* name;
    uint16_t reply_to;
    std::string title, want;
  } kCases[] = {
      {"reply to 12", 12, std::string(58, 'a'), "Re:12)" + std::string(54, 'a')},
      {"reply to 65535", 65535, "x", "Re:65535)x"},
      {"no reply, 60 bytes", 0, std::string(60, 'b'), std::string(60, 'b')},
      {"prefix cuts a double-byte character", 3, Sj("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ"),
       "Re:3)" + Sj("あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほ").substr(0, 55)},
  };
  SourceBoard b;
  for (const auto& c : kCases) b.Add({.number = 1, .title = c.title, .reply_to = c.reply_to});
  WriteBoard(1, b);
  Run(1);
  // Each source number 1 starts the store afresh, so each case runs as a board of its own.
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].name);
    // The log shows the title with its prefix and already cut, and it keeps one line for each case
    // after the start line.
    EXPECT_EQ(host_.lines.at(i + 1), "#1 SYSOP " + kCases[i].want);
  }
  // Every case restarted the store, so it holds just the last one.
  EXPECT_EQ(Stored(1).at(0).title(), kCases[std::size(kCases) - 1].want);
}

TEST_F(MessageConversionTest, OnlyFFFFMarksAMessageDeleted) {
  // The mark is stored low byte first, so 0x00FF is FF 00 in the file. One FF byte is not enough
  // to delete a message.
  const struct {
    const char* bytes;
    uint16_t mark;
    uint8_t deleted;
  } kCases[] = {{"FF FF", 0xFFFF, 1}, {"00 00", 0x0000, 0}, {"01 00", 0x0001, 0}, {"FF 00", 0x00FF, 0}};
  for (size_t i = 0; i < std::size(kCases); ++i) {
    SCOPED_TRACE(kCases[i].bytes);
    const int board = static_cast<int>(i) + 1;
    WriteBoard(board, SourceBoard().Add({.number = 1, .delete_mark = kCases[i].mark}));
    Run(board);
    ASSERT_EQ(Stored(board).size(), 1u);
    EXPECT_EQ(Stored(board)[0].deleted(), kCases[i].deleted);
  }
}

TEST_F(MessageConversionTest, TheBodyEndsAtItsFirstNulOrTheEndOfItsSpan) {
  SourceBoard b;
  // The length is passed because the literal contains a NUL. Without it the string would stop at
  // abc, and the bytes after the NUL would go untested.
  b.Add({.number = 1, .body = std::string("abc\0def", 7)});
  b.Add({.number = 2, .body = std::string("\0xyz", 4)});
  b.Add({.number = 3, .body = ""});  // the next text starts right after the 8 skipped bytes
  b.Add({.number = 4, .body = "no NUL at all"});
  b.Add({.number = 5, .body = std::string("last\0\0\0", 7)});
  WriteBoard(1, b);
  Run(1);
  std::vector<std::string> blocks;
  for (const auto& s : Stored(1)) blocks.push_back(Block(1, s));
  EXPECT_EQ(blocks, (std::vector<std::string>{"#000001\r\nabc", "#000002\r\n", "#000003\r\n",
                                              "#000004\r\nno NUL at all", "#000005\r\nlast"}));
}

TEST_F(MessageConversionTest, ASuccessorWithTextPosZeroRunsTheSpanToTheEndOfTheFile) {
  // Text file: message 2 at 0 (8 bytes, "BBBB", 8 NULs), message 1 at 20 (8 bytes, "AAAA").
  SourceBoard b;
  // The file has 32 bytes. Message 1 starts at 20 + 8 = 28 and its successor's TextPos is 0, so it
  // runs to 32. Message 2 starts at 8 and, being the last record, also runs to 32, across the
  // other message; the NULs after BBBB are what end its body.
  b.text = std::string("hdr2----BBBB", 12) + std::string(8, '\0') + "hdr1----AAAA";
  b.AddRecord({.number = 1}, 20);
  b.AddRecord({.number = 2}, 0);
  WriteBoard(1, b);
  Run(1);
  const auto stored = Stored(1);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Block(1, stored[0]), "#000001\r\nAAAA");
  EXPECT_EQ(Block(1, stored[1]), "#000002\r\nBBBB");
}

TEST_F(MessageConversionTest, AnAuthorTheMemberFileLacksEndsTheBoardKeepingWhatWasStored) {
  SourceBoard b;
  b.Add({.number = 1, .author = 2});
  b.Add({.number = 2, .author = 3});  // IDS.BBS holds two members
  b.Add({.number = 3, .author = 1});
  WriteBoard(1, b);
  const int descriptors = OpenDescriptors();
  Run(1);
  // Message 2 gets the stop line in place of its own log line, and message 3 is not reached
  // although its author exists.
  EXPECT_EQ(host_.Utf8Lines(),
            (std::vector<std::string>{StartLine(1), "#1 TARO T", "IDS.BBSファイルがねぇから変換中止ね"}));
  EXPECT_EQ(Hex(host_.lines.back()), Hex(Sj("IDS.BBSファイルがねぇから変換中止ね")));
  EXPECT_EQ(Stored(1).size(), 1u);
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 1);
  EXPECT_FALSE(source_.SrcFile.IsOpen());
  EXPECT_EQ(OpenDescriptors(), descriptors);
}

TEST_F(MessageConversionTest, WithoutAMemberFileTheBoardStopsAtItsFirstMessage) {
  platform::DeleteFile(home_.Ansi() + "IDS.BBS");
  // A guest has no member record to look up, yet the board still stops when the file itself is
  // missing.
  WriteBoard(1, SourceBoard().Add({.number = 1, .author = 0}));
  Run(1);
  EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{StartLine(1), "IDS.BBSファイルがねぇから変換中止ね"}));
  EXPECT_FALSE(target_.Exists("MES/MES01.IDX"));
}

TEST_F(MessageConversionTest, AMissingIndexOrTextFileSkipsTheBoardWithItsLogLine) {
  src_.Write("MESS02.BBS", SourceBoard().Add({}).index);  // its text file is missing
  const int descriptors = OpenDescriptors();
  Run(1);
  Run(2);
  // Board 1 has neither file and is reported by its index, so the index is tried first. The start
  // line appears only once both files are open, hence in neither case here.
  EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{"ﾌｧｲﾙ" + src_.Native() + "MESS01.BBSは存在しない様子です。",
                                                         "ﾌｧｲﾙ" + TextPath(2) + "は存在しない様子です。"}));
  EXPECT_EQ(host_.processed, 0);
  EXPECT_FALSE(source_.SrcFile.IsOpen());
  EXPECT_EQ(OpenDescriptors(), descriptors);
  EXPECT_EQ(target_.List(), std::vector<std::string>{"MES/"});
}

TEST_F(MessageConversionTest, AnEmptyIndexLogsTheStartAndStoresNothing) {
  WriteBoard(1, SourceBoard());
  Run(1);
  EXPECT_EQ(host_.Utf8Lines(), std::vector<std::string>{StartLine(1)});
  // The store's files come into being with the first message, so an empty board leaves none
  // behind.
  EXPECT_EQ(target_.List(), std::vector<std::string>{"MES/"});
  EXPECT_FALSE(source_.SrcFile.IsOpen());
}

TEST_F(MessageConversionTest, AnIncompleteLastRecordIsConvertedWithItsMissingBytesZero) {
  // The second record ends after its date text: its reply number and TextPos read 0, so
  // its span runs from byte 8 to the end, and so does the first record's.
  SourceBoard b;
  b.Add({.number = 1, .body = "only"});
  SourceBoard second;
  second.AddRecord({.number = 2, .title = "Partial", .date_text = "2000/02/29 12:00:00"}, 0);
  // Taking just the first kReplyTo bytes keeps the number, title and date text of the second
  // record and cuts off its reply number and TextPos.
  b.index += second.index.substr(0, mess::kReplyTo);
  WriteBoard(1, b);
  Run(1);
  EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{StartLine(1), "#1 SYSOP T", "#2 SYSOP Partial"}));
  const auto stored = Stored(1);
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(Block(1, stored[1]), "#000002\r\nonly");
  EXPECT_EQ(platform::DateTimeToStr(stored[1].date()), "2000/02/29 12:00:00");
}

TEST_F(MessageConversionTest, ADateTextThatIsNotADateEndsTheRunWithTheConversionError) {
  const struct {
    const char* name;
    std::string index_tail;
    const char* error;
  } kCases[] = {
      {"empty", "", "ConvertError: '' は日付または時刻ではありません"},
      {"month 13", "99/13/45", "ConvertError: '99/13/45' は日付または時刻ではありません"},
      {"words", "yesterday", "ConvertError: 'yesterday' は日付または時刻ではありません"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // The same host_ serves every case, so the lines of the case before have to go.
    host_.lines.clear();
    SourceBoard b;
    b.Add({.number = 1});
    b.Add({.number = 2, .date_text = c.index_tail});
    WriteBoard(1, b);
    EXPECT_EQ(RunError(1), c.error);
    EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{StartLine(1), "#1 SYSOP T"}));
    // Message 1 restarts the store in each case and is in place before message 2 fails, so the
    // count is 1 and not a sum over the cases.
    EXPECT_EQ(Stored(1).size(), 1u);
  }
  // A record cut short before its date text reads the empty text.
  SourceBoard b;
  b.Add({.number = 1});
  // This leaves a single record that stops where its date text would begin, so the very first
  // message fails.
  b.index = b.index.substr(0, mess::kDateText);
  WriteBoard(1, b);
  EXPECT_EQ(RunError(1), "ConvertError: '' は日付または時刻ではありません");
}

TEST_F(MessageConversionTest, ASpanStartingBeforeTheTextFileIsAnInputOutputError) {
  // A TextPos far below zero: the span is long but starts before the file; it fails
  // at the positioning, before any buffer is made for it.
  SourceBoard b;
  b.Add({.number = 1, .body = "kept"});
  b.AddRecord({.number = 2}, INT32_MIN);
  WriteBoard(1, b);
  EXPECT_EQ(RunError(1), "InOutError: " + TextPath(1) + ": " + os_text::kInvalid);
  ASSERT_EQ(Stored(1).size(), 1u);
  // The successor's TextPos is negative here, and the body is still expected whole: such a value
  // ends the span at the end of the file, as zero does.
  EXPECT_EQ(Block(1, Stored(1)[0]), "#000001\r\nkept");
}

TEST_F(MessageConversionTest, ASpanPastTheEndOfTheTextFileIsAnInputOutputError) {
  // The text file has 24 bytes and the second span starts at 12 + 8 = 20, so both of these ends
  // lie far beyond the file.
  for (const int32_t pos : {5000, 0x7FFFFFF0}) {
    SCOPED_TRACE(pos);
    host_.lines.clear();
    SourceBoard b;
    b.Add({.number = 1, .body = "kept"});
    b.Add({.number = 2, .body = "lost"});
    b.AddRecord({.number = 3}, pos);  // the second span runs to here, past the end
    WriteBoard(1, b);
    EXPECT_EQ(RunError(1), "InOutError: " + TextPath(1) + ": ファイルの終わりを越えて読もうとしました");
    EXPECT_FALSE(source_.TextFile.IsOpen());  // the error does not leave the text file open
    // The text is read before the log line is written, so message 2 appears neither in the log nor
    // in the store.
    EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{StartLine(1), "#1 SYSOP T"}));
    ASSERT_EQ(Stored(1).size(), 1u);
    EXPECT_EQ(Block(1, Stored(1)[0]), "#000001\r\nkept");
  }
}

TEST_F(MessageConversionTest, ASpanThatEndsBeforeItStartsIsAnInputOutputErrorNamingTheRecord) {
  // The second message starts at 20 + 8 = 28. An end of 10 or 27 gives a negative length, an end
  // of 28 a length of 0. The error counts index records from 0 but names the message by its source
  // number, hence record 1 and #2.
  const struct {
    int32_t next;
    const char* error_tail;
    const char* block;
  } kCases[] = {
      {10, "索引レコード 1 (記事 #2) の本文の範囲が負の長さです (開始 28, 終了 10)", nullptr},
      {27, "索引レコード 1 (記事 #2) の本文の範囲が負の長さです (開始 28, 終了 27)", nullptr},
      {28, nullptr, "#000002\r\n"},  // an empty span is no error
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.next);
    SourceBoard b;
    b.Add({.number = 1, .body = "abcd"});                           // 0..11
    // The file is 40 bytes long, so in the last case the third message, starting at 28 + 8 = 36,
    // still lies inside it and the run ends without an error.
    b.text += std::string(8, 'h') + "efgh" + std::string(16, 'z');  // 12..39
    b.AddRecord({.number = 2}, 20);
    b.AddRecord({.number = 3}, c.next);
    WriteBoard(1, b);
    const std::string error = RunError(1);
    if (c.error_tail) {
      EXPECT_EQ(error, "InOutError: " + TextPath(1) + ": " + c.error_tail);
      EXPECT_EQ(Stored(1).size(), 1u);
    } else {
      EXPECT_EQ(error, "(no error)");
      EXPECT_EQ(Block(1, Stored(1).at(1)), c.block);
    }
  }
}

TEST_F(MessageConversionTest, AStoreFailureFollowsTheMessagesLogLine) {
  WriteBoard(1, SourceBoard().Add({.number = 1}));
  const std::string error =
      ErrorOf([&] { MESconv(source_, tables_, target_.Ansi() + "NOMES\\", host_, 1, src_.Ansi()); });
  EXPECT_EQ(error, "InOutError: " + target_.Native() + "NOMES\\MES01.IDX: " + os_text::kNoPath);
  EXPECT_EQ(host_.Utf8Lines(), (std::vector<std::string>{StartLine(1), "#1 SYSOP T"}));
  // Events are processed before the store is written, so one round is counted although nothing was
  // stored.
  EXPECT_EQ(host_.processed, 1);
}

// Whichever file operation fails first, with every one after it failing too (a disk that
// has gone): the board ends with the input/output error or skips a file it cannot open,
// and its text file is closed, the cleanup's own failures notwithstanding.
TEST_F(MessageConversionTest, ADiskThatGoesMidBoardEndsItWithTheErrorAndItsFilesClosed) {
  WriteBoard(1, SourceBoard().Add({.number = 1, .body = "one"}).Add({.number = 2, .body = "two"}));
  FailingDisk disk(platform::CurrentDisk());
  // Declared after disk, so it is destroyed first and disk is still alive while it is installed.
  const platform::ScopedDisk installed(disk);
  // An undisturbed run gives the number of file operations; the loop below then lets the disk go
  // at each of them in turn.
  Run(1);
  const int64_t operations = disk.Count();
  ASSERT_GT(operations, 6);
  for (int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    disk.FailAt(n, FailingDisk::kPersistent);
    const std::string error = RunError(1);
    // Cleared before the checks and the next round, so that the failure stays within the one run.
    disk.Clear();
    // A source file that cannot be opened ends in a skipped board and no error, so the kind is
    // checked only when something was raised. rfind with position 0 tests for a prefix.
    if (error != "(no error)") {
      EXPECT_EQ(error.rfind("InOutError: ", 0), 0u) << error;
    }
    EXPECT_FALSE(source_.TextFile.IsOpen());
  }
}

TEST_F(MessageConversionTest, TheIndexRecordsAreReportedAheadAndEachAsItIsStored) {
  SourceBoard two;
  two.Add({.number = 1}).Add({.number = 2});
  SourceBoard short_tail = two;
  // A record that is only partly there counts as a whole one, so the number reported ahead is
  // still 2.
  short_tail.index.resize(mess::kSize + mess::kReplyTo);  // the second record ends after its date text
  SourceBoard stopped;
  stopped.Add({.number = 1}).Add({.number = 2, .author = 3}).Add({.number = 3});  // IDS.BBS holds two members
  // ahead lists the counts reported before the conversion, done the records reported as stored. A
  // board stopped at its second record gives 3 ahead and 1 done. A skipped board reports no count
  // at all, which differs from the 0 of an empty index.
  const struct {
    const char* name;
    SourceBoard board;
    bool text_file;
    std::vector<int64_t> ahead;
    int64_t done;
  } kCases[] = {
      {"two records", two, true, {2}, 2},
      {"a short last record is read too", short_tail, true, {2}, 2},
      {"an empty index", SourceBoard(), true, {0}, 0},
      {"stopped at a member the file lacks", stopped, true, {3}, 1},
      {"no text file: the board is skipped", two, false, {}, 0},
  };
  int board = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Each case takes a new board number, so none of them meets the files or the store of another.
    WriteBoard(++board, c.board);
    if (!c.text_file) platform::DeleteFile(src_.Ansi() + "MESS" + platform::ZeroPad(board, 2) + ".TXT");
    RecordingHost host;
    RecordCounter counter;
    host.Listen(counter);
    MESconv(source_, tables_, target_.Ansi() + "MES\\", host, board, src_.Ansi());
    EXPECT_EQ(counter.ahead, c.ahead);
    EXPECT_EQ(counter.done, c.done);
  }
}

TEST_F(MessageConversionTest, TwoBoardsFillTheirOwnStoresNumberedFromTheIndexAlone) {
  WriteBoard(1, SourceBoard().Add({.number = 1, .body = "one"}).Add({.number = 4, .body = "four"}));
  WriteBoard(2, SourceBoard().Add({.number = 7, .author = 2, .body = "seven"}));
  Run(1);
  Run(2);
  EXPECT_FALSE(source_.TextFile.IsOpen());
  EXPECT_EQ(host_.Utf8Lines(),
            (std::vector<std::string>{StartLine(1), "#1 SYSOP T", "#4 SYSOP T", StartLine(2), "#7 TARO T"}));
  // The source numbers 4 and 7 appear in the log, while the store counts the messages of each
  // board from 1.
  EXPECT_EQ(target_.Read("MES/MES01.TXT"), "#000001\r\none#000002\r\nfour");
  EXPECT_EQ(target_.Read("MES/MES02.TXT"), "#000001\r\nseven");
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 2);
  EXPECT_EQ(tables_.MesBoards[1].LastNumber, 1);
}

TEST_F(MessageConversionTest, HundredsOfMessagesChainTheirBlocksInOrder) {
  constexpr int kCount = 300;
  SourceBoard b;
  // The source numbers are the odd ones from 1 to 599, the authors cycle through 0, 1 and 2, and
  // the bodies have 0 to 49 bytes. The last message has i = 299, and 299 % 3 = 2 makes its author
  // TARO.
  for (int i = 0; i < kCount; ++i)
    b.Add({.number = static_cast<uint16_t>(2 * i + 1),
           .author = static_cast<uint16_t>(i % 3),
           .body = std::string(static_cast<size_t>(i % 50), 'x')});
  WriteBoard(1, b);
  Run(1);
  EXPECT_EQ(host_.lines.size(), kCount + 1u);
  EXPECT_EQ(host_.Utf8Lines().back(), "#599 TARO T");
  const auto stored = Stored(1);
  ASSERT_EQ(stored.size(), static_cast<size_t>(kCount));
  int64_t offset = 0;
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    // Each block must begin where the one before it ended; block i is 9 + i % 50 bytes long.
    ASSERT_EQ(stored[i].text_offset(), offset);
    ASSERT_EQ(Block(1, stored[i]), BlockOf(i + 1, std::string(i % 50, 'x')));
    offset += stored[i].text_length();
  }
  EXPECT_EQ(static_cast<int64_t>(target_.Read("MES/MES01.TXT").size()), offset);
}

// Titles whose length bytes reach past their records take the bytes that follow them.
// The records at the ends of the index's blocks do so too, and their other fields are
// still their own when that read moves the block on.
TEST_F(MessageConversionTest, TitlesLongerThanTheirRecordsReadOnAndTheRestOfEachRecordStays) {
  constexpr int kCount = 9000;  // a few blocks of the index
  SourceBoard b;
  for (int i = 0; i < kCount; ++i)
    b.Add({.number = static_cast<uint16_t>(i + 1), .body = std::string(static_cast<size_t>(i % 50), 'x')});
  // The length byte now claims 255 bytes. The stored title keeps the 60 that follow the length
  // byte, whatever they are.
  for (int i = 0; i < kCount; ++i) b.index[i * mess::kSize + mess::kTitle] = '\xFF';
  WriteBoard(1, b);
  Run(1);
  const auto stored = Stored(1);
  ASSERT_EQ(stored.size(), static_cast<size_t>(kCount));
  int64_t offset = 0;
  for (int i = 0; i < kCount; ++i) {
    SCOPED_TRACE(i);
    ASSERT_EQ(stored[i].title(), b.index.substr(i * mess::kSize + mess::kTitle + 1, 60));
    ASSERT_EQ(stored[i].text_offset(), offset);
    ASSERT_EQ(Block(1, stored[i]), BlockOf(i + 1, std::string(i % 50, 'x')));
    offset += stored[i].text_length();
  }
}

TEST_F(MessageConversionTest, AnErrorAfterBufferedMessagesLeavesEveryMessageBeforeItStored) {
  // Far more text than one buffer: some messages are written out already, the rest wait
  // in the buffers when the bad date comes; all of them are in the store afterwards.
  constexpr int kBad = 900;
  SourceBoard b;
  // The source numbers start at 2, so no message here restarts the store on the way.
  for (int i = 1; i <= kBad + 5; ++i)
    b.Add({.number = static_cast<uint16_t>(i + 1),
           .date_text = i == kBad ? "99/99/99" : "1998/07/06 12:34:56",
           .body = std::string(500, 'x')});
  WriteBoard(1, b);
  EXPECT_EQ(RunError(1), "ConvertError: '99/99/99' は日付または時刻ではありません");
  const auto stored = Stored(1);
  // Messages 1 to 899 are stored as blocks of 509 bytes, about 457,000 bytes in all; the one with
  // the bad date and the five after it are not.
  ASSERT_EQ(stored.size(), kBad - 1u);
  // Every 97th block is compared to keep the loop short. The last one is checked separately, since
  // it was the latest to be buffered when the error came.
  for (int i = 0; i < kBad - 1; i += 97) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Block(1, stored[i]), BlockOf(i + 1, std::string(500, 'x')));
  }
  EXPECT_EQ(Block(1, stored.back()), BlockOf(kBad - 1, std::string(500, 'x')));
}
