/*
 * Implements the controls' state changes, line splitting and lookup by name. The setters here
 * return early on an equal value, so the form's OnChange hears only real changes. A memo reports
 * through its own OnAppend and OnClear hooks instead.
 */
#include "ui/controls.h"

namespace ui {

Control::Control(Form* form, Kind kind, std::string name, Control* parent, Bounds bounds, int tab_order)
    : form_(form), kind_(kind), name_(std::move(name)), parent_(parent), bounds_(bounds), tab_order_(tab_order) {}

void Control::Changed() {
  if (form_ && form_->OnChange) form_->OnChange(*this);
}

void Control::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  Changed();
}

void Control::SetText(const AnsiString& text) {
  if (text_ == text) return;
  text_ = text;
  Changed();
}

void CheckBox::SetChecked(bool on) {
  if (checked_ == on) return;
  checked_ = on;
  Changed();
}

void AppendSplitLines(std::string_view text, std::vector<AnsiString>* lines) {
  size_t start = 0;
  for (;;) {
    size_t end = start;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    // Added even when empty: "" gives one empty line, and "a\r\n" gives "a" and an empty line.
    lines->emplace_back(text.substr(start, end - start));
    if (end == text.size()) return;
    start = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
  }
}

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines;
  AppendSplitLines(text, &lines);
  return lines;
}

void Memo::Append(const AnsiString& text) {
  // Lines are stored before the hook runs, so a listener already finds them in Lines().
  if (keep_lines_) AppendSplitLines(text, &lines_);
  if (OnAppend) OnAppend(text);
}

void Memo::Clear() {
  lines_.clear();
  if (OnClear) OnClear();
}

// The form is its own form_, so its own changes reach OnChange too.
Form::Form(std::string name, Bounds client) : Control(this, Kind::kForm, std::move(name), nullptr, client, -1) {}

Form::~Form() = default;

Control* Form::Find(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

}  // namespace ui
