// The native window under Wine: real controls, driven by their own messages, dialogs
// answered from a timer as they open.
#include "ui/win32/form_window.h"

#include <gtest/gtest.h>

#include <commctrl.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "support/recording_steps.h"
#include "platform/errors.h"
#include "ui/win32/code_page_edit.h"
#include "ui/win32/win32_application.h"
#include "ui/win32/win32_text.h"
#include "ui/win32/window_driver.h"

namespace {

using ui::win32::Wide;
using win32_test::DialogAnswerer;
using win32_test::Pump;
using win32_test::TextOf;

std::wstring W8(const std::string& utf8) { return Wide(Sj(utf8)); }

RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// The width of a control's caption in the font it draws with.
LONG TextWidth(HWND window) {
  const std::wstring text = TextOf(window);
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return extent.cx;
}

HWND TooltipOf(HWND owner) {
  struct Search {
    HWND owner, found;
  } search{owner, nullptr};
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND w, LPARAM p) -> BOOL {
        auto* s = reinterpret_cast<Search*>(p);
        wchar_t name[64] = {};
        GetClassNameW(w, name, 64);
        if (GetWindow(w, GW_OWNER) == s->owner && _wcsicmp(name, TOOLTIPS_CLASSW) == 0) s->found = w;
        return s->found == nullptr;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class Window : public ::testing::Test {
 protected:
  Window() {
    platform::SetProgramFolder(home.Ansi());
    form = std::make_unique<TForm1>(app, [this](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, journal);
      steps = made.get();
      return made;
    });
    window = std::make_unique<ui::win32::FormWindow>(*form, app);
    window->Show(SW_SHOWNORMAL);
    Pump(50);
  }

  HWND H(const char* name) const { return window->WindowOf(name); }
  void Click(const char* name) { SendMessageW(H(name), BM_CLICK, 0, 0); }
  bool Checked(const char* name) { return SendMessageW(H(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }

  TempDir home;
  ui::win32::Win32Application app{GetModuleHandleW(nullptr)};
  std::vector<std::string> journal;
  RecordingSteps* steps = nullptr;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<ui::win32::FormWindow> window;
};

TEST_F(Window, ControlsStandWhereTheModelPutsThem) {
  HWND form_window = window->Handle();
  RECT client;
  GetClientRect(form_window, &client);
  EXPECT_EQ(client.right, 604);
  EXPECT_EQ(client.bottom, 456);
  const LONG_PTR style = GetWindowLongPtrW(form_window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));  // cannot be resized
  EXPECT_EQ(TextOf(form_window), W8("ORVANE→PELLUX コンバータ Ver2.2b"));
  EXPECT_EQ(GetClassLongPtrW(form_window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

  const struct {
    const char* name;
    const char* parent;
    RECT rect;
  } kCases[] = {
      {"Memo1", nullptr, {0, 0, 433, 254}},         {"Button1", nullptr, {440, 192, 601, 249}},
      {"CheckBox6", nullptr, {452, 172, 584, 189}}, {"Edit1", nullptr, {81, 260, 593, 280}},
      {"GroupBox3", nullptr, {0, 280, 601, 337}},   {"Panel1", "GroupBox3", {157, 10, 310, 51}},
      {"CheckBox4", "Panel1", {4, 2, 137, 19}},     {"Edit5", "Panel2", {58, 18, 225, 38}},
      {"CheckBox2", "GroupBox1", {11, 13, 97, 30}}, {"Edit2", "GroupBox2", {81, 29, 593, 49}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    HWND placed = window->ContainerOf(c.name);
    ASSERT_NE(placed, nullptr);
    HWND parent = c.parent ? window->ContainerOf(c.parent) : form_window;
    EXPECT_EQ(GetParent(placed), parent);
    const RECT r = RectIn(placed, parent);
    EXPECT_EQ(r.left, c.rect.left);
    EXPECT_EQ(r.top, c.rect.top);
    EXPECT_EQ(r.right, c.rect.right);
    EXPECT_EQ(r.bottom, c.rect.bottom);
  }
  // Labels keep their designed size too; a caption wider than its room is drawn narrower.
  const RECT title = RectIn(H("Label5"), form_window);
  EXPECT_EQ(title.left, 435);
  EXPECT_EQ(title.top, 8);
  EXPECT_EQ(title.right, 435 + 168);
  EXPECT_EQ(title.bottom, 8 + 13);
  const struct {
    const char* name;
    int room;
  } kCaptions[] = {
      {"Label5", 168},
      {"Label6", 106},
      {"Label1", 69},
      {"Label4", 66},
      {"CheckBox6", 132 - GetSystemMetrics(SM_CXMENUCHECK) - 4},
      {"CheckBox5", 213 - GetSystemMetrics(SM_CXMENUCHECK) - 4},
      {"Button1", 161 - 8},
      {"GroupBox1", 601 - 16},
  };
  for (const auto& c : kCaptions) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(TextWidth(H(c.name)), c.room);
    EXPECT_EQ(FontOf(H(c.name)).lfHeight, std::string(c.name) == "Label5" ? -13 : -12);
  }

  EXPECT_EQ(TextOf(H("GroupBox1")), W8("メッセージボード"));
  EXPECT_EQ(TextOf(H("CheckBox6")), W8("ﾌｧｲﾙﾎﾞｰﾄﾞ99化ｼｽﾃﾑ"));
  EXPECT_EQ(TextOf(H("Button1")), W8("開　始"));
  EXPECT_EQ(TextOf(H("Edit1")), Wide(home.Ansi()));
  EXPECT_EQ(TextOf(H("Edit5")), L"99/01/01 00:00:00");
  EXPECT_EQ(TextOf(H("Memo1")), L"");  // one empty line
  EXPECT_FALSE(IsWindowEnabled(H("Button1")));
  EXPECT_FALSE(IsWindowEnabled(H("Label4")));
  EXPECT_FALSE(IsWindowEnabled(H("Edit4")));
  EXPECT_TRUE(IsWindowEnabled(H("CheckBox1")));
  EXPECT_TRUE(IsWindowEnabled(H("Memo1")));

  const LOGFONTW font = FontOf(H("CheckBox1"));
  EXPECT_EQ(std::wstring(font.lfFaceName), W8("ＭＳ Ｐゴシック"));
  EXPECT_EQ(font.lfHeight, -12);
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  const LOGFONTW bold = FontOf(H("Label5"));
  EXPECT_EQ(bold.lfHeight, -13);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(bold.lfCharSet, SHIFTJIS_CHARSET);

  const LONG_PTR memo = GetWindowLongPtrW(H("Memo1"), GWL_STYLE);
  EXPECT_TRUE(memo & ES_MULTILINE);
  EXPECT_TRUE(memo & ES_READONLY);
  EXPECT_TRUE(memo & WS_VSCROLL);
  EXPECT_FALSE(memo & (ES_AUTOHSCROLL | WS_HSCROLL));  // long lines wrap
}

TEST_F(Window, HintsAreTooltipsOfTheirControls) {
  HWND tooltip = TooltipOf(window->Handle());
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 4);  // Memo1, Edit1, Edit4, Edit2
  const struct {
    const char* name;
    const char* hint;
  } kCases[] = {
      {"Memo1", "変換の進行状況を表示します。"},
      {"Edit1", "PELLUX本体の存在するフォルダ名を入れて下さい。末尾に「\\」を忘れなく。"},
      {"Edit2", "変換元のファイル群のあるフォルダ名を入れて下さい。末尾に「\\」をお忘れ無く。"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(H(c.name));
    tool.lpszText = text;
    SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    EXPECT_EQ(std::wstring(text), W8(c.hint));
  }
}

TEST_F(Window, TabFollowsTheModelsOrderThroughGroupsAndPanels) {
  for (const auto& c : form->Controls()) c->SetEnabled(true);  // Tab passes disabled controls by
  const std::vector<std::string> want = {"Memo1",     "Button1",   "Edit4", "CheckBox2", "Edit2", "CheckBox3", "Edit1",
                                         "CheckBox1", "CheckBox4", "Edit3", "CheckBox5", "Edit5", "CheckBox6"};
  std::map<HWND, std::string> named;
  for (const std::string& name : want) named[H(name.c_str())] = name;
  std::vector<std::string> chain;
  HWND w = H("Memo1");
  do {
    chain.push_back(named.count(w) ? named[w] : "?");
    w = GetNextDlgTabItem(window->Handle(), w, FALSE);
  } while (w != H("Memo1") && chain.size() < want.size() + 1);
  EXPECT_EQ(chain, want);
}

TEST_F(Window, ClickingCheckBoxesFollowsTheModelsRules) {
  Click("CheckBox2");
  EXPECT_TRUE(form->CheckBox2->Checked());
  EXPECT_TRUE(Checked("CheckBox2"));
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_TRUE(IsWindowEnabled(H(name))) << name;
  EXPECT_FALSE(IsWindowEnabled(H("Edit2")));

  Click("CheckBox1");
  Click("CheckBox4");
  EXPECT_TRUE(Checked("CheckBox4"));
  EXPECT_TRUE(IsWindowEnabled(H("Edit3")));
  Click("CheckBox1");  // unchecks and disables CheckBox4 with its field
  EXPECT_FALSE(Checked("CheckBox4"));
  EXPECT_FALSE(form->CheckBox4->Checked());
  for (const char* name : {"CheckBox4", "CheckBox5", "Edit3", "Label3"}) EXPECT_FALSE(IsWindowEnabled(H(name))) << name;

  Click("CheckBox2");
  EXPECT_FALSE(Checked("CheckBox2"));
  for (const char* name : {"Edit4", "Label4", "Button1"}) EXPECT_FALSE(IsWindowEnabled(H(name))) << name;
  Click("CheckBox4");  // disabled: nothing happens
  EXPECT_FALSE(form->CheckBox4->Checked());
}

TEST_F(Window, TypedTextReachesTheModelInTheCodePage) {
  SendMessageW(H("Edit1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"D:\\ソフト\\"));
  EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Sj("D:\\ソフト\\")));
  form->Edit3->SetText("25");
  EXPECT_EQ(TextOf(H("Edit3")), L"25");
}

TEST_F(Window, AFieldRefusesWhatTheCodePageCannotHoldAndKeepsItsCaret) {
  HWND edit = H("Edit1");
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"D:\\BBS\\"));
  SendMessageW(edit, EM_SETSEL, 3, 3);  // after "D:\"
  const auto type = [edit](const std::wstring& keys) {
    for (const wchar_t c : keys) SendMessageW(edit, WM_CHAR, c, 1);
  };
  type(L"ソフト");
  EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Sj("D:\\ソフトBBS\\")));
  const struct {
    const char* name;
    std::wstring keys;
  } kRefused[] = {{"euro sign", L"€"}, {"beyond the basic plane", L"\U0001F600"}, {"hangul", L"한"}};
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.name);
    type(c.keys);
    EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Sj("D:\\ソフトBBS\\")));
    EXPECT_EQ(TextOf(edit), W8("D:\\ソフトBBS\\"));
  }
  DWORD start = 0, end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 6u);  // still after what was typed
  EXPECT_EQ(end, 6u);
  type(L"\b");  // backspace passes
  EXPECT_EQ(Hex(form->Edit1->Text()), Hex(Sj("D:\\ソフBBS\\")));
  EXPECT_EQ(ui::win32::FirstUnheld(L"D:\\€\\"), L"€");
}

TEST_F(Window, TheFolderFailureIsAnsweredRetryAndTheRunGoesOn) {
  Click("CheckBox2");
  const AnsiString target = home.Ansi() + "missing\\";  // MES\ cannot be made under it
  SendMessageW(H("Edit1"), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Wide(target).c_str()));
  steps->message_boards = {{1, "雑談"}};
  std::optional<bool> open_after_escape;
  DialogAnswerer answerer({
      [&](HWND dialog, int tick) {
        if (tick == 0) {
          win32_test::PressEscape(dialog);
        } else if (tick == 3) {
          open_after_escape = IsWindowVisible(dialog) != FALSE;
          win32_test::Press(dialog, W8("再試行(&R)"));
        }
      },
      [](HWND dialog, int) { win32_test::Press(dialog, L"OK"); },
  });

  Click("Button1");

  ASSERT_EQ(answerer.seen.size(), 2u);
  const win32_test::SeenDialog& failure = answerer.seen[0];
  EXPECT_EQ(failure.title, W8("エラー"));
  EXPECT_EQ(failure.icon, LoadIconW(nullptr, IDI_ERROR));
  EXPECT_EQ(failure.buttons, std::vector<std::wstring>{W8("再試行(&R)")});
  EXPECT_EQ(failure.default_button, W8("再試行(&R)"));
  EXPECT_EQ(failure.text, Wide(Sj("フォルダ") + target + Sj("MES\\\r\nの作成に失敗しました。\r\n") +
                               Sj("不正な文字が混じっていないか、フォルダ名がダブってないか確認してください。")));
  EXPECT_EQ(open_after_escape, std::optional<bool>(true));
  const win32_test::SeenDialog& closing = answerer.seen[1];
  EXPECT_EQ(closing.title, W8("情報"));
  EXPECT_EQ(closing.icon, LoadIconW(nullptr, IDI_INFORMATION));
  EXPECT_EQ(closing.buttons, std::vector<std::wstring>{L"OK"});
  EXPECT_EQ(closing.text, W8("変換作業を終了しました。"));

  ASSERT_EQ(journal.size(), 3u);
  EXPECT_EQ(journal[2], "MBoardM " + U(target));
  // The pane shows the run's lines below its first empty line; Start is back.
  EXPECT_EQ(TextOf(H("Memo1")), L"\r\n" + Wide(Sj("ﾌｫﾙﾀﾞ") + target + Sj("MES\\を作ります")) + L"\r\n" +
                                    W8("雑談のコンバート開始"));
  EXPECT_TRUE(IsWindowEnabled(H("Button1")));
  EXPECT_FALSE(app.Ended());
}

TEST_F(Window, ClosingTheFolderFailureBoxEndsTheProgram) {
  Click("CheckBox2");
  home.MakeDir("MES");
  DialogAnswerer answerer({[](HWND dialog, int) { win32_test::CloseBox(dialog); }});

  Click("Button1");

  EXPECT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(app.Ended(), std::optional<int>(kFolderRefusedExitCode));
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
  EXPECT_TRUE(journal.empty());  // MESBLconv never ran
}

TEST_F(Window, ClosingTheWindowDuringARunLetsItFinishThenEnds) {
  Click("CheckBox2");
  steps->on_call = [this](const std::string& step) {
    if (step == "MESBLconv") SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  DialogAnswerer answerer({});

  Click("Button1");

  EXPECT_TRUE(answerer.seen.empty());  // the closing box was dismissed at once
  EXPECT_EQ(journal, (std::vector<std::string>{"MESBLconv " + U(home.Ansi()), "MBoardM " + U(home.Ansi())}));
  EXPECT_EQ(app.Ended(), std::optional<int>(0));
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
}

TEST_F(Window, TheCloseBoxEndsAnIdleProgram) {
  SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
  EXPECT_EQ(app.Ended(), std::optional<int>(0));
  EXPECT_FALSE(IsWindowVisible(window->Handle()));
}

TEST_F(Window, AnErrorIsShownInTheErrorBoxAndTheInputsStayDisabled) {
  Click("CheckBox2");
  steps->on_call = [](const std::string& step) {
    if (step == "MESBLconv") throw platform::InOutError(Sj("BOARDS.CFG: 読めません"));
  };
  DialogAnswerer answerer({[](HWND dialog, int) { win32_test::Press(dialog, L"OK"); }});

  Click("Button1");

  ASSERT_EQ(answerer.seen.size(), 1u);
  EXPECT_EQ(answerer.seen[0].title, L"win32_window_tests");  // the program file's name
  EXPECT_EQ(answerer.seen[0].icon, LoadIconW(nullptr, IDI_ERROR));
  EXPECT_EQ(answerer.seen[0].text, W8("BOARDS.CFG: 読めません"));
  EXPECT_EQ(answerer.seen[0].buttons, std::vector<std::wstring>{L"OK"});
  for (const char* name : {"Button1", "CheckBox1", "CheckBox2", "CheckBox6", "Edit1", "Edit4"})
    EXPECT_FALSE(IsWindowEnabled(H(name))) << name;
  EXPECT_FALSE(app.Ended());
}

TEST_F(Window, TheLogPaneShowsAppendedLinesInBatchesWithTheNewestInView) {
  for (int i = 1; i <= 1500; ++i) form->AllTracePuts("line " + std::to_string(i) + (i % 100 == 50 ? "\r\nmore" : ""));
  EXPECT_EQ(TextOf(H("Memo1")), L"");  // nothing shown until the batch is flushed

  window->FlushLog();
  std::wstring want;
  for (const AnsiString& line : form->Memo1->Lines()) want += (want.empty() ? L"" : L"\r\n") + Wide(line);
  EXPECT_EQ(TextOf(H("Memo1")), want);
  EXPECT_EQ(form->Memo1->Lines().back(), "line 1500");
  EXPECT_LT(form->Memo1->Lines().size(), 1500u);  // cleared by the 1000-line rule
  SCROLLINFO bar{};
  bar.cbSize = sizeof bar;
  bar.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(H("Memo1"), SB_VERT, &bar));
  EXPECT_GT(bar.nMax, static_cast<int>(bar.nPage));
  EXPECT_GE(bar.nPos + static_cast<int>(bar.nPage), bar.nMax);  // the newest line in view

  form->Memo1->Clear();
  form->AllTracePuts(Sj("ソフトのコンバート開始"));
  Pump(150);  // the batch timer shows it without a flush
  EXPECT_EQ(TextOf(H("Memo1")), W8("ソフトのコンバート開始"));
}

}  // namespace
