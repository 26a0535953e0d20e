#include "messages/message_store.h"

#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/resource.h>
#endif

#include <filesystem>

#include "message_fixtures.h"
#include "platform/process.h"
#include "support/failing_disk.h"
#include "support/os_texts.h"
#include "support/temp_dir.h"

namespace {

constexpr platform::TDateTime kDate = 36162.12765046296;  // 1999-01-02 03:03:49

TMessage Message(int32_t number, std::string body = "abc", bool deleted = false) {
  TMessage m;
  m.Number = number;
  m.ID = "AUTHOR";
  m.Handle = "Handle";
  m.Date = kDate;
  m.Title = "Title";
  m.Text = "\r\n" + body;
  m.Deleted = deleted;
  return m;
}

// An index record as an earlier run or PELLUX itself left it.
std::string IdxRecord(bool deleted, char fill) {
  std::string r(mes_idx::kSize, fill);
  r[mes_idx::kDeleted] = deleted ? 1 : 0;
  return r;
}

class MessageStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_.MakeDir("MES"); }
  void Write(int board, const TMessage& m) { MesWrite(tables_, MesDir(), board, m); }
  AnsiString MesDir() const { return dir_.Ansi() + "MES\\"; }
  std::string Idx(const char* name = "MES01.IDX") const { return dir_.Read(std::string("MES/") + name); }
  std::string Txt(const char* name = "MES01.TXT") const { return dir_.Read(std::string("MES/") + name); }

  TempDir dir_;
  BoardTables tables_;
  FailingDisk disk_{platform::CurrentDisk()};  // fails an operation on request
  platform::ScopedDisk installed_{disk_};
};

}  // namespace

// Offsets here are written out as numbers, so that a wrong named offset cannot pass.
TEST_F(MessageStoreTest, FirstMessageCreatesBothFilesWithTheExactRecordAndBlock) {
  TMessage m = Message(5, "abc");
  m.ID = "LONGID789";              // 9 bytes: the field keeps 8
  m.Handle = "HANDLE-FIFTEEN!";    // 15 bytes: 14 kept
  m.Title = std::string(61, 'T');  // 61 bytes: 60 kept
  Write(7, m);
  ASSERT_TRUE(dir_.Exists("MES/MES07.IDX"));
  EXPECT_EQ(Txt("MES07.TXT"), "#000001\r\nabc");
  const std::string idx = Idx("MES07.IDX");
  ASSERT_EQ(idx.size(), 112u);
  const StoredMessage s(idx);
  EXPECT_EQ(idx[0], '\0');
  EXPECT_EQ(idx.substr(1, 9), "\x08LONGID78");
  EXPECT_EQ(idx.substr(10, 15), "\x0EHANDLE-FIFTEEN");
  EXPECT_EQ(idx.substr(25, 61), "\x3C" + std::string(60, 'T'));
  EXPECT_EQ(idx.substr(86, 2), std::string(2, '\0'));
  EXPECT_EQ(platform::LoadDouble(s.p() + 88), kDate);
  EXPECT_EQ(Hex(idx.substr(96, 8)), "00 00 00 00 0C 00 00 00");  // offset 0, length 12
  EXPECT_EQ(idx.substr(104), std::string(8, '\0'));
  EXPECT_EQ(tables_.MesBoards[6].LastNumber, 1);
  EXPECT_EQ(tables_.MesBoards[6].LastDate, kDate);
}

TEST_F(MessageStoreTest, SourceNumberOneEmptiesAStoreLeftByAnEarlierRun) {
  dir_.Write("MES/MES01.IDX", IdxRecord(false, 'x') + IdxRecord(false, 'y') + IdxRecord(false, 'z'));
  dir_.Write("MES/MES01.TXT", std::string(500, 'o'));
  Write(1, Message(1, "new"));
  EXPECT_EQ(Txt(), "#000001\r\nnew");
  const auto stored = StoredMessages(Idx());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].text_offset(), 0);
  EXPECT_EQ(stored[0].text_length(), 12);
  EXPECT_EQ(Idx().size(), 112u);
}

TEST_F(MessageStoreTest, EachFileIsEmptiedOrKeptOnItsOwn) {
  // Only the text file is left from an earlier run: number 3 keeps it and creates the index.
  dir_.Write("MES/MES01.TXT", "earlier");
  Write(1, Message(3, "x"));
  EXPECT_EQ(Txt(), "earlier#000001\r\nx");
  EXPECT_EQ(StoredMessages(Idx()).at(0).text_offset(), 7);
}

TEST_F(MessageStoreTest, LaterMessagesFollowTheStoredOnesWhateverTheirSourceNumbers) {
  Write(2, Message(5, "one"));
  Write(2, Message(9, "two"));
  Write(2, Message(6, ""));
  EXPECT_EQ(Txt("MES02.TXT"), "#000001\r\none#000002\r\ntwo#000003\r\n");
  const auto stored = StoredMessages(Idx("MES02.IDX"));
  ASSERT_EQ(stored.size(), 3u);
  EXPECT_EQ(stored[1].text_offset(), 12);
  EXPECT_EQ(stored[1].text_length(), 12);
  EXPECT_EQ(stored[2].text_offset(), 24);
  EXPECT_EQ(stored[2].text_length(), 9);  // an empty body: "#" + six digits + CR LF
  EXPECT_EQ(tables_.MesBoards[1].LastNumber, 3);
}

TEST_F(MessageStoreTest, TheNewNumberFollowsTheLastLiveRecord) {
  const struct {
    const char* name;
    std::vector<bool> deleted;  // the existing records' marks
    int number;                 // the number given to the new message
  } kCases[] = {
      {"two trailing deleted after live 7", {false, false, false, false, false, false, false, true, true}, 8},
      {"every record deleted", {true, true, true}, 1},
      {"deleted in the middle only", {false, true, false}, 4},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string idx;
    for (size_t i = 0; i < c.deleted.size(); ++i) idx += IdxRecord(c.deleted[i], static_cast<char>('a' + i));
    dir_.Write("MES/MES03.IDX", idx);
    dir_.Write("MES/MES03.TXT", "");
    Write(3, Message(2));
    const std::string after = Idx("MES03.IDX");
    ASSERT_EQ(after.size(), std::max(idx.size(), size_t(c.number) * 112));
    const size_t at = (c.number - 1) * 112;
    EXPECT_EQ(StoredMessage(after.substr(at, 112)).id(), "AUTHOR");
    // Every other record stays as it was, the second trailing deleted one included.
    EXPECT_EQ(after.substr(0, at), idx.substr(0, at));
    if (at + 112 < idx.size()) {
      EXPECT_EQ(after.substr(at + 112), idx.substr(at + 112));
    }
    EXPECT_EQ(Txt("MES03.TXT"), "#" + std::string(5, '0') + std::to_string(c.number) + "\r\nabc");
    EXPECT_EQ(tables_.MesBoards[2].LastNumber, c.number);
  }
}

TEST_F(MessageStoreTest, ADeletedMessageIsOverwrittenByTheNextButItsTextStays) {
  Write(1, Message(1, "first"));
  Write(1, Message(2, "gone", true));
  EXPECT_EQ(StoredMessages(Idx()).at(1).deleted(), 1);
  // The deleted message was the newest entry until the next one arrived.
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 2);
  Write(1, Message(3, "next"));
  const auto stored = StoredMessages(Idx());
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].deleted(), 0);
  EXPECT_EQ(stored[1].text_offset(), 27);
  EXPECT_EQ(Txt(), "#000001\r\nfirst#000002\r\ngone#000002\r\nnext");
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 2);
}

TEST_F(MessageStoreTest, NumberOneMillionTakesSevenDigits) {
  // 999999 live records: a sparse file of zeros, whose first bytes mark every record live.
  dir_.Write("MES/MES01.IDX", "");
  std::filesystem::resize_file(dir_.PathOf("MES/MES01.IDX"), 999999ull * 112);
  dir_.Write("MES/MES01.TXT", "");
  Write(1, Message(2, "m"));
  EXPECT_EQ(Txt(), "#1000000\r\nm");
  EXPECT_EQ(std::filesystem::file_size(dir_.PathOf("MES/MES01.IDX")), 1000000ull * 112);
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 1000000);
}

TEST_F(MessageStoreTest, APartialTailIsNotARecordAndIsOverwritten) {
  const std::string idx = IdxRecord(false, 'a') + IdxRecord(false, 'b') + std::string(50, '\xEE');
  dir_.Write("MES/MES01.IDX", idx);
  dir_.Write("MES/MES01.TXT", "0123456789");
  Write(1, Message(4));
  const std::string after = Idx();
  ASSERT_EQ(after.size(), 336u);
  EXPECT_EQ(after.substr(0, 224), idx.substr(0, 224));
  const StoredMessage s(after.substr(224));
  EXPECT_EQ(s.id(), "AUTHOR");
  EXPECT_EQ(s.text_offset(), 10);
  EXPECT_EQ(Txt(), "0123456789#000003\r\nabc");
}

TEST_F(MessageStoreTest, FailuresNameTheFileAndLeaveTheBoardRecordAlone) {
  TMessage m = Message(2);
  EXPECT_EQ(ErrorOf([&] { MesWrite(tables_, dir_.Ansi() + "NOMES\\", 1, m); }),
            "InOutError: " + dir_.Native() + "NOMES\\MES01.IDX: " + os_text::kNoPath);
  dir_.Write("MES/MES01.IDX", "");
  dir_.Write("MES/MES01.TXT", "kept");
  dir_.SetReadOnly("MES/MES01.TXT");
  const int before = OpenDescriptors();
  EXPECT_EQ(ErrorOf([&] { Write(1, m); }), "InOutError: " + dir_.Native() + "MES\\MES01.TXT: " + os_text::kDenied);
  EXPECT_EQ(OpenDescriptors(), before);  // the index opened first is closed again
  EXPECT_EQ(Txt(), "kept");
  EXPECT_EQ(tables_.MesBoards[0].LastNumber, 0);
}

TEST_F(MessageStoreTest, EveryFailingFileOperationLeavesNothingOpenAndTheIndexWhole) {
  Write(1, Message(1, "first"));
  const std::string idx = Idx();
  const int before = OpenDescriptors();
  const int64_t start = disk_.Count();
  Write(1, Message(2, "second"));
  const int64_t operations = disk_.Count() - start;
  ASSERT_GT(operations, 0);
  const std::string idx2 = Idx();
  for (int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    dir_.Write("MES/MES01.IDX", idx);
    dir_.Write("MES/MES01.TXT", "#000001\r\nfirst");
    disk_.FailAt(n);
    const std::string error = ErrorOf([&] { Write(1, Message(2, "second")); });
    disk_.Clear();
    EXPECT_NE(error.find(std::string(": ") + os_text::kIo), std::string::npos) << error;
    EXPECT_EQ(OpenDescriptors(), before);
    // The index holds the earlier record alone, or that and the new record whole.
    const std::string after = Idx();
    EXPECT_TRUE(after == idx || after == idx2) << Hex(after);
  }
}

// A board far larger than the buffers, failing at each of its file operations in turn
// (the openings, the reading of the index, every writing out of a buffer, the closings):
// the error names a store file, and the files hold whole entries, each record pointing
// at its own block inside the text.
TEST_F(MessageStoreTest, AFailureWhileABufferIsWrittenOutKeepsWholeEntries) {
  constexpr int kCount = 1200;  // about 3 text buffers and 2 index buffers
  const std::string body(600, 'b');
  auto write_board = [&] {
    MessageStore store(tables_, MesDir(), 1);
    for (int i = 0; i < kCount; ++i) store.Write(Message(i + 2, body));
    store.Close();
  };
  dir_.Write("MES/MES01.IDX", "");
  dir_.Write("MES/MES01.TXT", "");
  const int64_t start = disk_.Count();
  write_board();
  const int64_t operations = disk_.Count() - start;
  ASSERT_GT(operations, 8);  // several buffers were written out
  ASSERT_LT(operations, 30);
  const std::string whole_idx = Idx(), whole_txt = Txt();
  const int before = OpenDescriptors();
  for (int64_t n = 1; n <= operations; ++n) {
    SCOPED_TRACE(n);
    dir_.Write("MES/MES01.IDX", "");
    dir_.Write("MES/MES01.TXT", "");
    disk_.FailAt(n);
    const std::string error = ErrorOf(write_board);
    disk_.Clear();
    const std::string io = std::string(": ") + os_text::kIo;
    const bool names_store = error.find("MES\\MES01.IDX" + io) != std::string::npos ||
                             error.find("MES\\MES01.TXT" + io) != std::string::npos;
    EXPECT_TRUE(names_store) << error;
    EXPECT_EQ(OpenDescriptors(), before);
    const std::string idx = Idx(), txt = Txt();
    ASSERT_EQ(idx.size() % mes_idx::kSize, 0u);
    EXPECT_EQ(idx, whole_idx.substr(0, idx.size()));  // whole entries, in order
    EXPECT_EQ(txt, whole_txt.substr(0, txt.size()));
    for (size_t k = 0; k < idx.size() / mes_idx::kSize; ++k) {
      const StoredMessage s(idx.substr(k * mes_idx::kSize, mes_idx::kSize));
      ASSERT_LE(s.text_offset() + s.text_length(), txt.size()) << "record " << k;
    }
  }
}

#ifndef _WIN32  // a file-size limit is a POSIX process limit
// The same board on a disk that fills up partway: the write that does not fit is taken
// back, the error names the file, and what stays is whole.
TEST_F(MessageStoreTest, AFullDiskWhileABufferIsWrittenOutKeepsWholeEntries) {
  platform::PrepareProcess();  // a write past the limit fails instead of ending the process
  rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  rlimit small = saved;
  small.rlim_cur = 400 * 1000;  // the text outgrows it in the second buffer
  setrlimit(RLIMIT_FSIZE, &small);
  const std::string error = ErrorOf([&] {
    MessageStore store(tables_, MesDir(), 1);
    for (int i = 0; i < 1200; ++i) store.Write(Message(i + 2, std::string(600, 'b')));
    store.Close();
  });
  setrlimit(RLIMIT_FSIZE, &saved);
  EXPECT_EQ(error, "InOutError: " + dir_.Native() + "MES\\MES01.TXT: File too large");
  const std::string idx = Idx(), txt = Txt();
  ASSERT_EQ(idx.size() % mes_idx::kSize, 0u);
  ASSERT_GT(idx.size(), 0u);
  EXPECT_LT(txt.size(), small.rlim_cur);
  const StoredMessage last(idx.substr(idx.size() - mes_idx::kSize));
  EXPECT_EQ(txt.size() % last.text_length(), 0u) << txt.size();  // whole blocks only
  EXPECT_LE(last.text_offset() + last.text_length(), txt.size());
}
#endif
