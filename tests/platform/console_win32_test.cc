// Text for a Windows console: read back from the console's own screen buffer, the
// Japanese of UTF-8 and of code page 932 texts shows as its characters whatever the
// console's code page, and only whole lines appear before a flush.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/standard_stream.h"

using platform::StandardStream;

namespace {

// The process's console (a new one when it has none), standard output pointed at its
// screen buffer. Under Wine a console needs a terminal: ctest runs this test in one.
class Console : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = GetStdHandle(STD_OUTPUT_HANDLE);
    screen_ = OpenScreen();
    if (screen_ == INVALID_HANDLE_VALUE && AllocConsole()) screen_ = OpenScreen();
    ASSERT_NE(screen_, INVALID_HANDLE_VALUE) << "no console";
    SetStdHandle(STD_OUTPUT_HANDLE, screen_);
  }
  static HANDLE OpenScreen() {
    const HANDLE h = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info;
    if (h != INVALID_HANDLE_VALUE && GetConsoleScreenBufferInfo(h, &info)) return h;
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return INVALID_HANDLE_VALUE;
  }
  void TearDown() override {
    SetStdHandle(STD_OUTPUT_HANDLE, saved_);
    if (screen_ != INVALID_HANDLE_VALUE) CloseHandle(screen_);
  }

  // Clears the screen buffer and puts the cursor at its start.
  void Clear() {
    CONSOLE_SCREEN_BUFFER_INFO info;
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen_, &info));
    DWORD n = 0;
    FillConsoleOutputCharacterW(screen_, L' ', info.dwSize.X * info.dwSize.Y, {0, 0}, &n);
    SetConsoleCursorPosition(screen_, {0, 0});
  }

  // The characters of a row of the screen, without the blanks after them.
  std::wstring Row(SHORT y) {
    CONSOLE_SCREEN_BUFFER_INFO info;
    GetConsoleScreenBufferInfo(screen_, &info);
    std::wstring cells(info.dwSize.X, L' ');
    DWORD n = 0;
    ReadConsoleOutputCharacterW(screen_, cells.data(), static_cast<DWORD>(cells.size()), {0, y}, &n);
    cells.resize(n);
    while (!cells.empty() && cells.back() == L' ') cells.pop_back();
    return cells;
  }

  HANDLE saved_ = nullptr;
  HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST_F(Console, JapaneseShowsWhateverTheCodePage) {
  for (UINT code_page : {932u, 65001u, 437u}) {
    SCOPED_TRACE(code_page);
    SetConsoleOutputCP(code_page);
    Clear();
    {
      StandardStream out(StandardStream::kOutput);
      ASSERT_TRUE(out.IsConsole());
      out.Write("会員 ﾊﾟｽﾜｰﾄﾞ: 7 read\n");
      out.Write("削除");  // no line end yet: held
      EXPECT_EQ(Row(0), L"会員 ﾊﾟｽﾜｰﾄﾞ: 7 read");
      EXPECT_EQ(Row(1), L"");
      out.Write("会員.txt\n");
      EXPECT_EQ(Row(1), L"削除会員.txt");
      // The log as --raw-log gives it: code page 932 bytes.
      out.SetEncoding(platform::TextEncoding::kCp932);
      out.Write("\x83\x81\x83\x82.txt \x8F\x5A\x8F\x8A\n");  // メモ.txt 住所
      EXPECT_EQ(Row(2), L"メモ.txt 住所");
      EXPECT_EQ(out.Flush(), 0);
    }
    EXPECT_EQ(GetConsoleOutputCP(), code_page);  // the console keeps its own code page
  }
}

}  // namespace
