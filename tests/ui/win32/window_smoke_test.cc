// The program's own window on the sample data: ticked, typed and started through the
// real controls, the dialogs answered as they open, with the conversions themselves.
// When ORVANE_SHOT_DIR names a folder, the window stops at each sight worth seeing and
// waits for the photograph: it writes "<name>.ready" there and goes on when
// "<name>.taken" appears (window_test.sh takes the picture in between).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/file_services.h"
#include "programs/program_steps.h"
#include "sample_generator.h"
#include "support/temp_dir.h"
#include "ui/win32/form_window.h"
#include "ui/win32/win32_application.h"
#include "ui/win32/win32_text.h"
#include "ui/win32/window_driver.h"

namespace {

namespace fs = std::filesystem;
using ui::win32::Wide;
using win32_test::DialogAnswerer;
using win32_test::TextOf;

std::wstring W8(const std::string& utf8) { return Wide(Sj(utf8)); }

// A sight for the photograph: tells window_test.sh and waits, handling messages, so the
// window is painted while it is taken. Without ORVANE_SHOT_DIR it returns at once.
class Photographer {
 public:
  Photographer() {
    if (const char* dir = std::getenv("ORVANE_SHOT_DIR")) dir_ = dir;
  }
  // Returns false when the photograph was not taken in time.
  bool Ready(const std::string& name) {
    if (dir_.empty()) return true;
    win32_test::Pump(300);  // painted, tooltips settled
    const fs::path taken = dir_ / (name + ".taken");
    FILE* ready = _wfopen((dir_ / (name + ".ready")).c_str(), L"w");
    if (ready) fclose(ready);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!fs::exists(taken)) {
      if (std::chrono::steady_clock::now() > end) return false;
      win32_test::Pump(50);
    }
    return true;
  }
  bool Taking() const { return !dir_.empty(); }

 private:
  fs::path dir_;
};

TEST(WindowOnSampleData, ConvertsThroughTheRealControlsAndAnswersTheDialogs) {
  TempDir root;
  sample::Options options;
  options.shape = sample::SmallShape();
  options.out = fs::u8path(root.Native() + "orvane");
  sample::Generate(options);
  root.MakeDir("pellux/MES");  // already there: the folder-failure dialog is asked

  platform::SetProgramFolder(root.Ansi() + "orvane\\home\\");
  ui::win32::Win32Application app(GetModuleHandleW(nullptr));
  TForm1 form(app, &ProgramSteps::Make);
  ui::win32::FormWindow window(form, app);
  window.Show(SW_SHOWNORMAL);
  win32_test::Pump(100);
  Photographer camera;

  const auto type = [&](const char* name, const AnsiString& text) {
    SendMessageW(window.WindowOf(name), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(text).c_str()));
  };
  for (const char* name : {"CheckBox1", "CheckBox4", "CheckBox2", "CheckBox3"})
    SendMessageW(window.WindowOf(name), BM_CLICK, 0, 0);
  type("Edit1", root.Ansi() + "pellux\\");
  type("Edit4", root.Ansi() + "orvane\\msg\\");
  type("Edit2", root.Ansi() + "orvane\\files\\");
  type("Edit3", "1");
  EXPECT_EQ(form.Edit1->Text(), root.Ansi() + "pellux\\");
  EXPECT_TRUE(form.CheckBox4->Checked());
  EXPECT_TRUE(camera.Ready("main-window"));

  bool retry_photographed = false;
  DialogAnswerer answerer({
      [&](HWND dialog, int tick) {
        if (tick == 0) retry_photographed = camera.Ready("retry-dialog");
        win32_test::Press(dialog, W8("再試行(&R)"));
      },
      [&](HWND dialog, int) { win32_test::Press(dialog, L"OK"); },
  });
  SendMessageW(window.WindowOf("Button1"), BM_CLICK, 0, 0);

  ASSERT_EQ(answerer.seen.size(), 2u);
  EXPECT_EQ(answerer.seen[0].title, W8("エラー"));
  EXPECT_EQ(answerer.seen[0].buttons, std::vector<std::wstring>{W8("再試行(&R)")});
  EXPECT_EQ(answerer.seen[1].title, W8("情報"));
  EXPECT_EQ(answerer.seen[1].text, W8("変換作業を終了しました。"));
  EXPECT_TRUE(!camera.Taking() || retry_photographed);

  // Every step ran to its end: the file step's last line closes the log, and the stores
  // of all three steps are in place.
  ASSERT_FALSE(form.Memo1->Lines().empty());
  EXPECT_EQ(form.Memo1->Lines().back(), Sj("FBoards.Datを更新します。"));
  for (const char* written : {"pellux/User.dat", "pellux/Boards.Dat", "pellux/FBoards.Dat", "pellux/File/upload"})
    EXPECT_TRUE(root.Exists(written)) << written;
  int message_indexes = 0;
  for (const std::string& path : root.List())
    message_indexes +=
        path.rfind("pellux/MES/MES", 0) == 0 && path.size() > 4 && path.substr(path.size() - 4) == ".IDX";
  EXPECT_GT(message_indexes, 0);
  EXPECT_TRUE(IsWindowEnabled(window.WindowOf("Button1")));
  EXPECT_FALSE(app.Ended());
  std::wstring shown = TextOf(window.WindowOf("Memo1"));
  EXPECT_NE(shown.find(W8("FBoards.Datを更新します。")), std::wstring::npos);
  EXPECT_TRUE(camera.Ready("after-run"));
}

}  // namespace
