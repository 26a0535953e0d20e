/*
 * Runs control handlers and turns their std::exception failures into an error box and a false
 * result.
 */
#include "ui/application.h"

#include <exception>

#include "platform/errors.h"

namespace ui {

void Application::Terminate(int exit_code) { throw ProgramTerminated{exit_code}; }

bool Application::Click(Clickable& control) {
  if (!control.Enabled() || !control.OnClick) return true;
  try {
    control.OnClick();
    return true;
  } catch (const platform::Error& e) {
    ShowErrorBox(e.Message());
  } catch (const std::exception& e) {
    ShowErrorBox(e.what());
  }
  return false;
}

bool Application::ClickCheckBox(CheckBox& box) {
  if (!box.Enabled()) return true;
  // Toggled first, so the handler sees the new state; a failing handler leaves it toggled.
  box.SetChecked(!box.Checked());
  return Click(box);
}

}  // namespace ui
