#include "ui/win32/form_window.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "ui/dpi_scale.h"
#include "ui/win32/code_page_edit.h"
#include "ui/win32/dpi.h"
#include "ui/win32/win32_text.h"

namespace ui::win32 {
namespace {

constexpr wchar_t kFormClass[] = L"OrvaneForm";
constexpr wchar_t kContainerClass[] = L"OrvaneContainer";
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFormExStyle = WS_EX_CONTROLPARENT;
constexpr WORD kFirstId = 100;        // above IDOK, IDCANCEL, ... that the dialog manager sends
constexpr INT_PTR kFrameId = 0xFFFF;  // a group box's frame: no model control
constexpr UINT_PTR kLogTimerId = 1;
constexpr WORD kProgramIconId = 1;  // the program's ICON resource, when it has one

enum class Frame : LONG_PTR { kNone = 0, kRaisedBevel = 1 };

bool IsContainer(const Control& c) { return c.kind() == Kind::kGroupBox || c.kind() == Kind::kPanel; }

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

void SetTextIfChanged(HWND window, const std::wstring& text) {
  if (TextOf(window) != text) SetWindowTextW(window, text.c_str());
}

// A group box or panel: a plain child window that holds controls. It paints a panel's
// raised bevel and passes its children's notifications and colour requests on to the
// top-level window, where the model's controls are served.
LRESULT CALLBACK ContainerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_NCCREATE:
      SetWindowLongPtrW(window, GWLP_USERDATA,
                        reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams));
      break;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
      return SendMessageW(GetAncestor(window, GA_ROOT), message, wparam, lparam);
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      if (static_cast<Frame>(GetWindowLongPtrW(window, GWLP_USERDATA)) == Frame::kRaisedBevel) {
        RECT rect;
        GetClientRect(window, &rect);
        DrawEdge(dc, &rect, BDR_RAISEDINNER, BF_RECT);
      }
      EndPaint(window, &paint);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void RegisterClasses(HINSTANCE instance, WNDPROC form_proc) {
  static const bool registered = [&] {
    WNDCLASSEXW form{};
    form.cbSize = sizeof form;
    form.lpfnWndProc = form_proc;
    form.hInstance = instance;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(kProgramIconId));
    form.lpszClassName = kFormClass;
    RegisterClassExW(&form);
    WNDCLASSEXW box{};
    box.cbSize = sizeof box;
    box.lpfnWndProc = ContainerProc;
    box.hInstance = instance;
    box.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    box.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    box.lpszClassName = kContainerClass;
    RegisterClassExW(&box);
    INITCOMMONCONTROLSEX common{sizeof common, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&common);
    return true;
  }();
  (void)registered;
}

}  // namespace

FormWindow::FormWindow(Form& form, Win32Application& app) : form_(form), app_(app) {
  RegisterClasses(app_.Instance(), &FormWindow::WindowProc);
  const Bounds& client = form.GetBounds();
  dpi_ = DpiAt(POINT{client.left, client.top});
  const Bounds scaled = Scaled(client, dpi_);
  RECT frame{0, 0, scaled.width, scaled.height};
  AdjustWindowRectAt(&frame, kFormStyle, kFormExStyle, dpi_);
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  // The designed place, where the screen has room for it.
  RECT work;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  const bool fits = scaled.left >= work.left && scaled.top >= work.top && scaled.left + width <= work.right &&
                    scaled.top + height <= work.bottom;
  const int left = fits ? scaled.left : std::max<int>(work.left, (work.left + work.right - width) / 2);
  const int top = fits ? scaled.top : std::max<int>(work.top, (work.top + work.bottom - height) / 2);
  // WM_NCCREATE ties the window to this object; its messages reach OnMessage once
  // window_ holds it.
  HWND window = CreateWindowExW(kFormExStyle, kFormClass, Wide(form.Text()).c_str(), kFormStyle, left, top, width,
                                height, nullptr, nullptr, app_.Instance(), this);
  if (window == nullptr) throw std::runtime_error("the window could not be created");
  window_.reset(window);
  // The monitor the window landed on may have another DPI than the one guessed.
  if (const int dpi = WindowDpi(window); dpi != dpi_) {
    dpi_ = dpi;
    FitFrame();
  }
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form)), FALSE);
  SetIcons();

  BuildChildren(&form_, window);
  for (const auto& control : form_.Controls()) Mirror(*control);
  AddTooltips();
  form_.OnChange = [this](Control& control) { Mirror(control); };
  app_.SetWindow(this);
}

// The frame around the designed client area at the window's DPI, in its place. The
// frame's own size is measured, not computed: it is what the system drew.
void FormWindow::FitFrame() {
  const Bounds scaled = Scaled(form_.GetBounds(), dpi_);
  RECT frame, client;
  GetWindowRect(window_.get(), &frame);
  GetClientRect(window_.get(), &client);
  const int width = frame.right - frame.left - client.right + scaled.width;
  const int height = frame.bottom - frame.top - client.bottom + scaled.height;
  SetWindowPos(window_.get(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The title bar's and the taskbar's icon, in the sizes the DPI asks for.
void FormWindow::SetIcons() {
  const auto load = [this](int width_metric, int height_metric) {
    return static_cast<HICON>(LoadImageW(app_.Instance(), MAKEINTRESOURCEW(kProgramIconId), IMAGE_ICON,
                                         SystemMetric(width_metric, dpi_), SystemMetric(height_metric, dpi_),
                                         LR_DEFAULTCOLOR | LR_SHARED));
  };
  if (HICON small = load(SM_CXSMICON, SM_CYSMICON))
    SendMessageW(window_.get(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
  if (HICON big = load(SM_CXICON, SM_CYICON))
    SendMessageW(window_.get(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
}

// A move to a monitor of another DPI: every control to its designed bounds at the new
// DPI, fonts made anew at that size, captions fitted again, and the frame where the
// system suggests.
void FormWindow::OnDpiChanged(int dpi, const RECT& suggested) {
  dpi_ = dpi;
  SendMessageW(window_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form_)), FALSE);
  for (const auto& [control, native] : natives_) {
    const Bounds b = Scaled(control->GetBounds(), dpi_);
    if (native.window != native.shown) {
      MoveWindow(native.window, b.left, b.top, b.width, b.height, FALSE);
      MoveWindow(native.shown, 0, 0, b.width, b.height, FALSE);
    } else {
      MoveWindow(native.window, b.left, b.top, b.width, b.height, FALSE);
    }
    SendMessageW(native.shown, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*control)), FALSE);
  }
  for (const auto& control : form_.Controls()) Mirror(*control);
  if (tooltip_) SendMessageW(tooltip_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form_)), FALSE);
  SetIcons();
  SetWindowPos(window_.get(), nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
               suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
  FitFrame();
  InvalidateRect(window_.get(), nullptr, TRUE);
}

FormWindow::~FormWindow() {
  form_.OnChange = nullptr;
  app_.SetWindow(nullptr);
  logs_.clear();
  tooltip_.reset();
  window_.reset();
}

void FormWindow::Show(int show_command) {
  ShowWindow(window_.get(), show_command);
  UpdateWindow(window_.get());
}

void FormWindow::Hide() { ShowWindow(window_.get(), SW_HIDE); }

// Children of one parent are made in their tab order: the dialog manager's Tab follows
// the order of creation (the z-order). Labels, which take no focus, come first. A group
// box's frame comes last, below the controls it surrounds; every child clips its
// siblings above it, so the frame never paints over them.
void FormWindow::BuildChildren(const Control* parent, HWND parent_window) {
  std::vector<Control*> children;
  for (const auto& c : form_.Controls())
    if (c.get() != &form_ && (c->Parent() == parent || (parent == &form_ && c->Parent() == nullptr)))
      children.push_back(c.get());
  std::stable_sort(children.begin(), children.end(),
                   [](const Control* a, const Control* b) { return a->TabOrder() < b->TabOrder(); });
  for (Control* c : children) {
    natives_[c] = Build(*c, parent_window);
    if (IsContainer(*c)) BuildChildren(c, natives_[c].window);
  }
  if (parent != nullptr && parent->kind() == Kind::kGroupBox) {
    const Bounds b = Scaled(parent->GetBounds(), dpi_);
    HWND box = CreateWindowExW(0, L"BUTTON", L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | BS_GROUPBOX, 0, 0, b.width,
                               b.height, parent_window, reinterpret_cast<HMENU>(kFrameId), app_.Instance(), nullptr);
    SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(*parent)), FALSE);
    natives_[parent].shown = box;
  }
}

FormWindow::Native FormWindow::Build(Control& control, HWND parent_window) {
  const wchar_t* window_class = L"STATIC";
  DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;
  DWORD ex_style = 0;
  LPVOID create_param = nullptr;
  switch (control.kind()) {
    case Kind::kLabel:
      style |= SS_LEFT | SS_NOPREFIX;
      break;
    case Kind::kCheckBox:
      // Not an auto check box: the click goes to the model, whose new state comes back.
      window_class = L"BUTTON";
      style |= BS_CHECKBOX | WS_TABSTOP;
      break;
    case Kind::kButton:
      window_class = L"BUTTON";
      style |= BS_PUSHBUTTON | WS_TABSTOP;
      break;
    case Kind::kEdit:
      window_class = L"EDIT";
      style |= ES_AUTOHSCROLL | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case Kind::kMemo:
      // Long lines wrap at the pane's width: no ES_AUTOHSCROLL.
      window_class = L"EDIT";
      style |= ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | ES_NOHIDESEL | WS_TABSTOP;
      ex_style = WS_EX_CLIENTEDGE;
      break;
    case Kind::kGroupBox:
    case Kind::kPanel:
      window_class = kContainerClass;
      ex_style = WS_EX_CONTROLPARENT;
      create_param = reinterpret_cast<LPVOID>(
          static_cast<LONG_PTR>(control.kind() == Kind::kPanel ? Frame::kRaisedBevel : Frame::kNone));
      break;
    case Kind::kForm:
      return {window_.get(), window_.get()};
  }
  const auto index = std::find_if(form_.Controls().begin(), form_.Controls().end(),
                                  [&](const auto& c) { return c.get() == &control; }) -
                     form_.Controls().begin();
  const auto id = static_cast<WORD>(kFirstId + index);
  const Bounds b = Scaled(control.GetBounds(), dpi_);
  HWND window = CreateWindowExW(ex_style, window_class, L"", style, b.left, b.top, b.width, b.height, parent_window,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), app_.Instance(), create_param);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(control)), FALSE);
  if (control.kind() == Kind::kEdit) GuardCodePage(window);
  if (control.kind() == Kind::kMemo)
    logs_.push_back(std::make_unique<LogView>(static_cast<Memo&>(control), window, window_.get(), kLogTimerId));
  return {window, window};
}

void FormWindow::Mirror(Control& control) {
  if (&control == &form_) {
    SetTextIfChanged(window_.get(), Wide(control.Text()));
    return;
  }
  const auto found = natives_.find(&control);
  if (found == natives_.end()) return;
  const Native& native = found->second;
  EnableWindow(native.shown, control.Enabled());
  if (native.window != native.shown) EnableWindow(native.window, control.Enabled());
  const std::wstring text = Wide(control.Text());
  mirroring_ = true;
  if (control.kind() == Kind::kEdit) {
    // The model may give back another form of what was typed ("〜" comes back as "～"):
    // the caret and selection stay where the operator put them.
    DWORD start = 0, end = 0;
    SendMessageW(native.shown, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    if (TextOf(native.shown) != text) {
      SetWindowTextW(native.shown, text.c_str());
      SendMessageW(native.shown, EM_SETSEL, start, end);
    }
  } else if (control.kind() != Kind::kMemo && control.kind() != Kind::kPanel) {
    SetTextIfChanged(native.shown, text);
  }
  if (control.kind() == Kind::kCheckBox)
    SendMessageW(native.shown, BM_SETCHECK, static_cast<CheckBox&>(control).Checked() ? BST_CHECKED : BST_UNCHECKED, 0);
  if (const int room = CaptionRoom(control); room > 0) FitCaption(control, native.shown, room);
  mirroring_ = false;
}

// The width that a control's caption has within its designed size at the window's DPI: a
// check box's box and a button's or group frame's margins taken off. 0 for controls
// without a caption.
int FormWindow::CaptionRoom(const Control& control) const {
  const int width = Scaled(control.GetBounds().width, dpi_);
  switch (control.kind()) {
    case Kind::kLabel:
      return width;
    case Kind::kCheckBox:
      return width - SystemMetric(SM_CXMENUCHECK, dpi_) - Scaled(4, dpi_);
    case Kind::kButton:
      return width - Scaled(8, dpi_);
    case Kind::kGroupBox:
      return width - Scaled(16, dpi_);
    default:
      return 0;
  }
}

// The window was designed in a face that the substitute is a little wider than. A
// caption that would not fit its room is drawn in a narrower cut of the same face at the
// same height, so that every control keeps its designed place and size.
void FormWindow::FitCaption(const Control& control, HWND window, int room) {
  const std::wstring text = TextOf(window);
  HDC dc = GetDC(window);
  const auto measure = [&](HFONT font, TEXTMETRICW* metrics) {
    HGDIOBJ old = SelectObject(dc, font);
    SIZE extent{0, 0};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    if (metrics) GetTextMetricsW(dc, metrics);
    SelectObject(dc, old);
    return static_cast<int>(extent.cx);
  };
  TEXTMETRICW metrics{};
  HFONT font = FontFor(control);
  int width = measure(font, &metrics);
  // Widths are rounded per glyph: the first guess is checked and narrowed further, down
  // to half the face's width.
  const int narrowest = std::max<int>(1, metrics.tmAveCharWidth / 2);
  for (int char_width = metrics.tmAveCharWidth * room / std::max(width, 1) + 1;
       width > room && char_width > narrowest;) {
    font = FontFor(control, --char_width);
    width = measure(font, nullptr);
  }
  ReleaseDC(window, dc);
  if (reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0)) != font)
    SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

HFONT FormWindow::FontFor(const Control& control, int char_width) {
  const FontSpec& spec = control.Font().name.empty() ? form_.Font() : control.Font();
  auto& font = fonts_[{spec.name, spec.height, spec.bold, char_width, dpi_}];
  if (!font) {
    // The Japanese character set: the face's Shift_JIS glyphs, whatever the system's
    // code page. The height is the designed one at the window's DPI, so the text is
    // drawn sharp at its size rather than stretched.
    font.reset(CreateFontW(-Scaled(spec.height, dpi_), char_width, 0, 0, spec.bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE,
                           FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Wide(spec.name).c_str()));
  }
  return font.get();
}

void FormWindow::AddTooltips() {
  tooltip_.reset(CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window_.get(), nullptr,
                                 app_.Instance(), nullptr));
  if (!tooltip_) return;
  SendMessageW(tooltip_.get(), WM_SETFONT, reinterpret_cast<WPARAM>(FontFor(form_)), FALSE);
  for (const auto& [control, native] : natives_) {
    if (control->Hint().empty()) continue;
    std::wstring hint = Wide(control->Hint());
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window_.get();
    tool.uId = reinterpret_cast<UINT_PTR>(native.shown);
    tool.lpszText = hint.data();  // the tooltip keeps its own copy
    SendMessageW(tooltip_.get(), TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

Control* FormWindow::ControlOf(WORD id) const {
  const size_t index = id - kFirstId;
  if (id < kFirstId || index >= form_.Controls().size()) return nullptr;
  return form_.Controls()[index].get();
}

HWND FormWindow::WindowOf(const std::string& name) const {
  const Control* control = form_.Find(name);
  const auto found = natives_.find(control);
  return found == natives_.end() ? nullptr : found->second.shown;
}

HWND FormWindow::ContainerOf(const std::string& name) const {
  const Control* control = form_.Find(name);
  const auto found = natives_.find(control);
  return found == natives_.end() ? nullptr : found->second.window;
}

void FormWindow::FlushLog() {
  for (const auto& log : logs_) log->Flush();
}

LRESULT CALLBACK FormWindow::WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<FormWindow*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (message == WM_NCDESTROY) SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  if (self == nullptr || self->window_.get() != window) return DefWindowProcW(window, message, wparam, lparam);
  return self->OnMessage(message, wparam, lparam);
}

LRESULT FormWindow::OnMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  HWND window = window_.get();
  switch (message) {
    case WM_COMMAND:
      if (lparam != 0) OnCommand(LOWORD(wparam), HIWORD(wparam));
      return 0;
    case WM_CTLCOLORSTATIC:
      return OnControlColor(reinterpret_cast<HDC>(wparam), reinterpret_cast<HWND>(lparam));
    case WM_TIMER:
      if (wparam == kLogTimerId) FlushLog();
      return 0;
    case WM_CLOSE:
      // Idle: the program ends. During a run: the run goes on, and the program ends when
      // it returns.
      app_.CloseBox();
      return 0;
    case WM_DPICHANGED:
      OnDpiChanged(HIWORD(wparam), *reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_ACTIVATE:
      OnActivate(LOWORD(wparam) != WA_INACTIVE);
      return 0;
    case WM_SETFOCUS:
      OnActivate(true);
      return 0;
    case DM_GETDEFID: {
      // Enter presses the push button that has the focus, as in a dialog.
      HWND focus = GetFocus();
      const Control* control = focus ? ControlOf(static_cast<WORD>(GetDlgCtrlID(focus))) : nullptr;
      if (control && control->kind() == Kind::kButton && WindowOf(control->Name()) == focus)
        return MAKELRESULT(GetDlgCtrlID(focus), DC_HASDEFID);
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wparam, lparam);
  }
}

void FormWindow::OnCommand(WORD id, WORD code) {
  Control* control = ControlOf(id);
  if (control == nullptr) return;
  switch (control->kind()) {
    case Kind::kButton:
    case Kind::kCheckBox:
      if (code == BN_CLICKED) app_.Pressed(static_cast<Clickable&>(*control));
      break;
    case Kind::kEdit:
      if (code == EN_CHANGE && !mirroring_) control->SetText(Narrow(TextOf(natives_.at(control).shown)));
      break;
    default:
      break;
  }
}

// Labels, check boxes and disabled edits draw on the button face; the read-only log
// pane keeps the window colour of a text field.
LRESULT FormWindow::OnControlColor(HDC dc, HWND control) {
  bool log = false;
  for (const auto& view : logs_) log = log || view->Edit() == control;
  const int colour = log ? COLOR_WINDOW : COLOR_BTNFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(colour));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(colour));
}

// The dialog manager's Tab works in a window that is not a dialog when the window keeps
// the focus across deactivation itself.
void FormWindow::OnActivate(bool active) {
  HWND window = window_.get();
  if (!active) {
    HWND focus = GetFocus();
    if (focus && IsChild(window, focus)) focus_ = focus;
    return;
  }
  if (focus_ && IsWindow(focus_) && IsWindowEnabled(focus_))
    SetFocus(focus_);
  else if (HWND first = GetNextDlgTabItem(window, nullptr, FALSE))
    SetFocus(first);
}

}  // namespace ui::win32
