// The native window under Wine: real controls, driven by their own messages, dialogs
// answered from a timer as they open. The shared window scenarios, then what only the
// native window has. window_test.sh runs it at the screen's usual 96 dpi and again at
// 144 (ORVANE_EXPECT_DPI tells which).
#include "ui/win32/form_window.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/main_form.h"
#include "platform/errors.h"
#include "support/recording_steps.h"
#include "ui/dpi_scale.h"
#include "ui/utf.h"
#include "ui/win32/code_page_edit.h"
#include "ui/win32/win32_application.h"
#include "ui/win32/win32_text.h"
#include "ui/win32/window_driver.h"
#include "ui/window_scenarios.h"

namespace {

using ui::win32::Wide;
using win32_test::DialogAnswerer;
using win32_test::Pump;
using win32_test::TextOf;

// Expected captions and messages are written in the source as UTF-8; Sj and then Wide turn them
// into the form that TextOf reads and Press matches.
std::wstring W8(const std::string& utf8) { return Wide(Sj(utf8)); }

// GetWindowRect answers in screen coordinates. Mapping with a count of 2 treats the RECT as its
// two corner points, so both corners end up in the parent's client coordinates.
RECT RectIn(HWND window, HWND parent) {
  RECT r;
  GetWindowRect(window, &r);
  MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// A control that was never given a font answers WM_GETFONT with null. GetObjectW then fills
// nothing and the zeroed LOGFONTW comes back, which fails the comparisons with a height or a face.
LOGFONTW FontOf(HWND window) {
  LOGFONTW font{};
  GetObjectW(reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)), sizeof font, &font);
  return font;
}

// The width of a control's caption in the font it draws with.
LONG TextWidth(HWND window) {
  const std::wstring text = TextOf(window);
  HDC dc = GetDC(window);
  // A DC from GetDC starts with the system font, so the control's own font has to be selected
  // before measuring. The old font goes back in before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)));
  SIZE extent{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  return extent.cx;
}

// Carries the question and the answer through the one LPARAM of the enumeration: owner is set by
// TooltipOf, found by FindTooltip.
struct TooltipSearch {
  HWND owner, found;
};

BOOL CALLBACK FindTooltip(HWND w, LPARAM p) {
  auto* s = reinterpret_cast<TooltipSearch*>(p);
  wchar_t name[64] = {};
  GetClassNameW(w, name, 64);
  // A tooltip is a popup owned by the form, not its child, so it is recognised by its owner and
  // its class name among the thread's windows. The callback's FALSE ends the enumeration at the
  // first match.
  if (GetWindow(w, GW_OWNER) == s->owner && _wcsicmp(name, TOOLTIPS_CLASSW) == 0) s->found = w;
  return s->found == nullptr;
}

HWND TooltipOf(HWND owner) {
  TooltipSearch search{owner, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), FindTooltip, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The cast relies on wchar_t being a 16-bit UTF-16 unit, as it is on Windows.
std::string U8(const std::wstring& text) {
  return ui::Utf8(ui::Utf32(std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size())));
}

// The text after the last break is a line too: "a\r\nb" gives two lines, "a\r\n" gives "a" and an
// empty one, and an empty text gives one empty line.
std::vector<std::string> Lines(const std::wstring& text) {
  std::vector<std::string> lines;
  size_t from = 0;
  for (size_t at; (at = text.find(L"\r\n", from)) != std::wstring::npos; from = at + 2)
    lines.push_back(U8(text.substr(from, at - from)));
  lines.push_back(U8(text.substr(from)));
  return lines;
}

// The DPI the screen is set to for this run (window_test.sh sets it), 96 when not told.
int ScreenDpi() {
  const char* dpi = std::getenv("ORVANE_EXPECT_DPI");
  return dpi ? std::atoi(dpi) : ui::kDesignDpi;
}

// The DPI that GetSystemMetrics answers for.
int SystemDpi() {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
  ReleaseDC(nullptr, screen);
  return dpi;
}

// The native window with a fresh form over recording steps, driven through the
// controls' own messages: the shared window scenarios' driver, and the fixture of what
// only this window has.
class Window : public ::testing::Test, public window_scenarios::WindowDriver {
 protected:
  using SeenDialog = window_scenarios::SeenDialog;
  using Answer = window_scenarios::Answer;

  // The order matters: the program folder is set before the form is made, and the form exists
  // before the window that shows it. The form gets ownership of the recording steps; the fixture
  // keeps only a plain pointer, set when the factory runs. Pumping at the end lets the messages
  // caused by showing the window be handled before a test looks at it.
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

  HWND H(const std::string& name) const { return window->WindowOf(name); }

  TForm1& Form() override { return *form; }
  RecordingSteps& Steps() override { return *steps; }
  const std::vector<std::string>& Journal() override { return journal; }
  const TempDir& Home() override { return home; }

  ui::Bounds Client() override {
    RECT client;
    GetClientRect(window->Handle(), &client);
    return {0, 0, client.right, client.bottom};
  }
  std::string Title() override { return U8(TextOf(window->Handle())); }
  int Dpi() override { return window->Dpi(); }
  std::string ProgramName() override { return "win32_window_tests"; }  // the program file's name
  int LabelGrowth() override { return 0; }

  // Measures the window that ContainerOf names, not the one WindowOf names, in the coordinates of
  // its parent. Bounds wants a width and height, so edges 10 and 110 become left 10, width 100.
  ui::Bounds BoundsOf(const std::string& name) override {
    HWND placed = window->ContainerOf(name);
    const RECT r = RectIn(placed, GetParent(placed));
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
  }
  // Finds the control whose container is the parent window. The form is skipped in the search, so
  // a control standing directly on it gives an empty name; "?" marks a parent that is neither the
  // form nor a known control.
  std::string ParentOf(const std::string& name) override {
    HWND parent = GetParent(window->ContainerOf(name));
    for (const auto& c : form->Controls())
      if (c.get() != form.get() && window->ContainerOf(c->Name()) == parent) return c->Name();
    return parent == window->Handle() ? "" : "?";
  }
  std::string Text(const std::string& name) override { return U8(TextOf(H(name))); }
  // The tooltip knows a tool by the pair of form handle and control handle, so both must be filled
  // in as they were at registration. Without a tooltip window, or for a control without a tool,
  // the zeroed buffer gives an empty hint.
  std::string Hint(const std::string& name) override {
    HWND tooltip = TooltipOf(window->Handle());
    wchar_t text[256] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window->Handle();
    tool.uId = reinterpret_cast<UINT_PTR>(H(name));
    tool.lpszText = text;
    if (tooltip) SendMessageW(tooltip, TTM_GETTEXTW, 256, reinterpret_cast<LPARAM>(&tool));
    return U8(text);
  }
  bool Enabled(const std::string& name) override { return IsWindowEnabled(H(name)) != FALSE; }
  bool Checked(const std::string& name) override { return SendMessageW(H(name), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  // Follows the Tab order from first until it comes round again. The limit of count + 1 ends a
  // chain that never returns and still lets one that is too long show: with count 3, a ring of
  // five controls gives four names. A window that belongs to no control appears as "?".
  std::vector<std::string> TabChain(const std::string& first, size_t count) override {
    std::map<HWND, std::string> named;
    for (const auto& c : form->Controls()) named[H(c->Name())] = c->Name();
    std::vector<std::string> chain;
    HWND w = H(first);
    do {
      chain.push_back(named.count(w) ? named[w] : "?");
      w = GetNextDlgTabItem(window->Handle(), w, FALSE);
    } while (w != H(first) && chain.size() < count + 1);
    return chain;
  }

  // Sent, not posted: the click's handler has run to its end on return, including the message loop
  // of a dialog it opens. Such a click therefore belongs inside Answering.
  void Click(const std::string& name) override { SendMessageW(H(name), BM_CLICK, 0, 0); }
  // WM_CHAR carries one UTF-16 unit, so a character beyond the basic plane goes as two messages,
  // one for each surrogate.
  void Type(const std::string& edit, const std::u32string& keys) override {
    for (const char16_t unit : ui::Utf16(keys)) SendMessageW(H(edit), WM_CHAR, unit, 1);
  }
  void SetCaret(const std::string& edit, int position) override {
    SendMessageW(H(edit), EM_SETSEL, position, position);
  }
  // With a selection this is its end; after SetCaret, start and end are equal.
  int Caret(const std::string& edit) override {
    DWORD start = 0, end = 0;
    SendMessageW(H(edit), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return static_cast<int>(end);
  }
  // The edit control's balloon keeps its text to itself.
  std::optional<std::string> RefusalNote() override { return std::nullopt; }
  void CloseBox() override { SendMessageW(window->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }
  // Turns each scenario answer into a callback for DialogAnswerer, runs act while the timer
  // answers, then converts what was seen to the scenarios' types. The answerer has to exist before
  // act, because act does not return while a modal dialog is open.
  std::vector<SeenDialog> Answering(const std::vector<Answer>& answers, const std::function<void()>& act) override {
    // Has its full size from the start and is declared before the answerer, so the callbacks can
    // write to their own entry by index for as long as the timer runs.
    std::vector<std::optional<bool>> open_after_escape(answers.size());
    std::vector<DialogAnswerer::Answer> by_dialog;
    for (size_t i = 0; i < answers.size(); ++i) {
      switch (answers[i]) {
        case Answer::kEscapeThenRetry:
          // Escape goes out on tick 0 and ticks 1 and 2 do nothing, which gives the dialog time to
          // react. If it is still there on tick 3, its visibility is noted and the retry button
          // pressed. If Escape closed it, tick 3 never comes and the entry stays empty.
          by_dialog.push_back([&open_after_escape, i](HWND dialog, int tick) {
            if (tick == 0) {
              win32_test::PressEscape(dialog);
            } else if (tick == 3) {
              open_after_escape[i] = IsWindowVisible(dialog) != FALSE;
              win32_test::Press(dialog, W8("再試行(&R)"));
            }
          });
          break;
        case Answer::kOk:
          by_dialog.push_back([](HWND dialog, int) { win32_test::Press(dialog, L"OK"); });
          break;
        case Answer::kCloseBox:
          by_dialog.push_back([](HWND dialog, int) { win32_test::CloseBox(dialog); });
          break;
      }
    }
    DialogAnswerer answerer(std::move(by_dialog));
    act();
    std::vector<SeenDialog> seen;
    for (size_t i = 0; i < answerer.seen.size(); ++i) {
      const win32_test::SeenDialog& dialog = answerer.seen[i];
      SeenDialog d;
      d.title = U8(dialog.title);
      d.lines = Lines(dialog.text);
      for (const std::wstring& button : dialog.buttons) d.buttons.push_back(U8(button));
      d.default_button = U8(dialog.default_button);
      // LoadIconW gives the same shared handle for a system icon each time, so comparing handles
      // is enough to tell the icons apart.
      d.icon = dialog.icon == LoadIconW(nullptr, IDI_ERROR)         ? window_scenarios::Icon::kError
               : dialog.icon == LoadIconW(nullptr, IDI_INFORMATION) ? window_scenarios::Icon::kInformation
                                                                    : window_scenarios::Icon::kOther;
      // More dialogs may have been seen than answers were given; the extra ones are still
      // returned, without this entry.
      if (i < open_after_escape.size()) d.open_after_escape = open_after_escape[i];
      seen.push_back(d);
    }
    return seen;
  }

  std::vector<std::string> LogLines() override { return Lines(TextOf(H("Memo1"))); }
  void FlushLog() override { window->FlushLog(); }
  void WaitForTheBatchTimer() override { Pump(150); }
  bool ScrolledToTheNewestLine() override {
    SCROLLINFO bar{};
    bar.cbSize = sizeof bar;
    bar.fMask = SIF_ALL;
    // The first condition demands more text than fits, since a pane without overflow would prove
    // nothing. With nMax 99 and nPage 10, positions from 89 up count as the end.
    return GetScrollInfo(H("Memo1"), SB_VERT, &bar) && bar.nMax > static_cast<int>(bar.nPage) &&
           bar.nPos + static_cast<int>(bar.nPage) >= bar.nMax;
  }
  std::optional<int> Ended() override { return app.Ended(); }
  bool Visible() override { return IsWindowVisible(window->Handle()) != FALSE; }

  // Members are destroyed in reverse order: the window goes before the form it refers to, and the
  // form before the journal and the application that it and its steps use. Keep that order when
  // adding members.
  TempDir home;
  ui::win32::Win32Application app{GetModuleHandleW(nullptr)};
  std::vector<std::string> journal;
  RecordingSteps* steps = nullptr;
  std::unique_ptr<TForm1> form;
  std::unique_ptr<ui::win32::FormWindow> window;
};

class WindowScenario : public Window, public ::testing::WithParamInterface<window_scenarios::Scenario> {};

// The fixture is itself the WindowDriver, so each scenario gets a fresh form and window.
TEST_P(WindowScenario, Runs) { GetParam().run(*this); }

INSTANTIATE_TEST_SUITE_P(Win32, WindowScenario, ::testing::ValuesIn(window_scenarios::Scenarios()),
                         window_scenarios::NameOf);

// What only the native window has: its frame's styles, its fonts in the Japanese
// character set at the screen's DPI, captions narrowed to their scaled room, the log
// pane's styles, and a tooltip for each hint.
TEST_F(Window, IsAFixedFrameWithSharpFontsAtTheScreensDpi) {
  const int dpi = ScreenDpi();
  EXPECT_EQ(window->Dpi(), dpi);  // per-monitor aware: the window learns the screen's DPI
  HWND form_window = window->Handle();
  const LONG_PTR style = GetWindowLongPtrW(form_window, GWL_STYLE);
  EXPECT_TRUE(style & WS_CAPTION);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME));  // cannot be resized
  // A window class stores a system colour as its index plus one in place of a brush handle.
  EXPECT_EQ(GetClassLongPtrW(form_window, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);

  // Captions narrower than their room, which is scaled with the control.
  const int check = GetSystemMetrics(SM_CXMENUCHECK) * dpi / SystemDpi();
  // A check box loses a gap of 4 design units and the width of its mark. The mark's metric is for
  // the system's DPI, so it is rescaled: 13 pixels at 96 count as 19 for a screen at 144, by
  // integer division.
  const struct {
    const char* name;
    int room;
  } kCaptions[] = {
      {"Label5", ui::Scaled(168, dpi)},
      {"Label6", ui::Scaled(106, dpi)},
      {"Label1", ui::Scaled(69, dpi)},
      {"Label4", ui::Scaled(66, dpi)},
      {"CheckBox6", ui::Scaled(132, dpi) - ui::Scaled(4, dpi) - check},
      {"CheckBox5", ui::Scaled(213, dpi) - ui::Scaled(4, dpi) - check},
      {"Button1", ui::Scaled(161 - 8, dpi)},
      {"GroupBox1", ui::Scaled(601 - 16, dpi)},
  };
  for (const auto& c : kCaptions) {
    SCOPED_TRACE(c.name);
    EXPECT_LE(TextWidth(H(c.name)), c.room + 1);
    // A negative lfHeight asks for a character height, without the internal leading that a
    // positive cell height includes.
    EXPECT_EQ(FontOf(H(c.name)).lfHeight, -ui::Scaled(std::string(c.name) == "Label5" ? 13 : 12, dpi));
  }
  const LOGFONTW font = FontOf(H("CheckBox1"));
  EXPECT_EQ(std::wstring(font.lfFaceName), W8("ＭＳ Ｐゴシック"));
  EXPECT_EQ(font.lfHeight, -ui::Scaled(12, dpi));
  EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
  EXPECT_EQ(font.lfWeight, FW_NORMAL);
  const LOGFONTW bold = FontOf(H("Label5"));
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(bold.lfCharSet, SHIFTJIS_CHARSET);

  const LONG_PTR memo = GetWindowLongPtrW(H("Memo1"), GWL_STYLE);
  EXPECT_TRUE(memo & ES_MULTILINE);
  EXPECT_TRUE(memo & ES_READONLY);
  EXPECT_TRUE(memo & WS_VSCROLL);
  EXPECT_FALSE(memo & (ES_AUTOHSCROLL | WS_HSCROLL));  // long lines wrap
  HWND tooltip = TooltipOf(form_window);
  ASSERT_NE(tooltip, nullptr);
  EXPECT_EQ(SendMessageW(tooltip, TTM_GETTOOLCOUNT, 0, 0), 4);  // Memo1, Edit1, Edit4, Edit2
}

// The program's icon in the title bar and on the taskbar, at the sizes the DPI asks for.
TEST_F(Window, ShowsTheProgramsIcon) {
  EXPECT_NE(GetClassLongPtrW(window->Handle(), GCLP_HICON), 0);
  const struct {
    WPARAM kind;
    int metric;
  } kIcons[] = {{ICON_SMALL, SM_CXSMICON}, {ICON_BIG, SM_CXICON}};
  for (const auto& c : kIcons) {
    SCOPED_TRACE(c.metric);
    const auto icon = reinterpret_cast<HICON>(SendMessageW(window->Handle(), WM_GETICON, c.kind, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo makes new bitmaps that the caller must delete, as is done below. The icon itself
    // still belongs to the window and is not destroyed here.
    ASSERT_TRUE(GetIconInfo(icon, &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    // The metric is for the system's DPI and is brought to the window's: a small icon of 16 pixels
    // at 96 is expected to be 24 wide at 144.
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(c.metric) * window->Dpi() / SystemDpi());
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
}

// A move to a monitor of another DPI: the system's WM_DPICHANGED, then every control at
// its designed bounds scaled to the new DPI, fonts made anew at its size.
TEST_F(Window, FollowsAMoveToAMonitorOfAnotherDpi) {
  // Goes up to 192, down to 120, then back to the screen's own DPI, so bounds or fonts scaled from
  // the previous size instead of the designed one would show as drift.
  for (const int dpi : {192, 120, ScreenDpi()}) {
    SCOPED_TRACE(dpi);
    RECT suggested;
    GetWindowRect(window->Handle(), &suggested);
    // The message carries the new DPI in both halves of wParam and a proposed window rectangle in
    // lParam; here that is the present one. Being sent, it has been handled before the checks
    // below.
    SendMessageW(window->Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(window->Dpi(), dpi);
    EXPECT_EQ(FontOf(H("CheckBox1")).lfHeight, -ui::Scaled(12, dpi));
    window_scenarios::ControlsStandAtTheirDesignedBounds(*this);
  }
}

}  // namespace
