#pragma once
// The native window of a ui::Form: one Win32 control for each control of the model, at
// its position and size within its parent (scaled from the designed 96 dpi to the
// window's DPI, and again when the window moves to a monitor of another DPI), with its caption, hint (a tooltip), font,
// enabled and checked state, and the model's tab order. The model stays the one truth:
// a change to it shows in the controls; WM_COMMAND notifications go to the model, clicks
// through the application's dispatch. Group boxes and panels are containers that the
// dialog manager's Tab walks into (WS_EX_CONTROLPARENT) and that pass their children's
// notifications on to the window.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "ui/controls.h"
#include "ui/win32/handles.h"
#include "ui/win32/log_view.h"
#include "ui/win32/win32_application.h"

namespace ui::win32 {

class FormWindow {
 public:
  // Builds the window and its controls for form and registers with app as its window;
  // the window is hidden until Show. Both must outlive the window.
  FormWindow(Form& form, Win32Application& app);
  ~FormWindow();
  FormWindow(const FormWindow&) = delete;
  FormWindow& operator=(const FormWindow&) = delete;

  // Shows the window as the program's start asks (SW_SHOWNORMAL, ...).
  void Show(int show_command);
  void Hide();
  HWND Handle() const { return window_.get(); }
  // The DPI the window is drawn at; every control stands at its designed bounds scaled
  // from 96 to it.
  int Dpi() const { return dpi_; }
  // The control with that name (for a group box, the frame that shows its caption);
  // nullptr when there is none.
  HWND WindowOf(const std::string& name) const;
  // The window into which a group box or panel puts its controls.
  HWND ContainerOf(const std::string& name) const;
  void FlushLog();

 private:
  struct Native {
    HWND window = nullptr;  // positioned in the parent; holds the children
    HWND shown = nullptr;   // takes the caption and the state
  };

  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT OnMessage(UINT message, WPARAM wparam, LPARAM lparam);
  void OnCommand(WORD id, WORD code);
  LRESULT OnControlColor(HDC dc, HWND control);
  void OnActivate(bool active);

  void BuildChildren(const Control* parent, HWND parent_window);
  Native Build(Control& control, HWND parent_window);
  void Mirror(Control& control);
  void FitFrame();
  void SetIcons();
  void OnDpiChanged(int dpi, const RECT& suggested);
  int CaptionRoom(const Control& control) const;
  void FitCaption(const Control& control, HWND window, int room);
  // The control's font; char_width other than 0 gives a narrower cut of it.
  HFONT FontFor(const Control& control, int char_width = 0);
  void AddTooltips();
  Control* ControlOf(WORD id) const;

  Form& form_;
  Win32Application& app_;
  UniqueWindow window_;
  int dpi_ = 96;  // the DPI the window is drawn at
  // By face, height, weight, narrowed width and DPI: a font stays while the window does.
  std::map<std::tuple<AnsiString, int, bool, int, int>, UniqueFont> fonts_;
  std::map<const Control*, Native> natives_;
  std::vector<std::unique_ptr<LogView>> logs_;
  UniqueWindow tooltip_;
  HWND focus_ = nullptr;  // the control that had the focus when the window lost it
  bool mirroring_ = false;
};

}  // namespace ui::win32
