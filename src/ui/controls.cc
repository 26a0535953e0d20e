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

std::vector<AnsiString> SplitLines(const AnsiString& text) {
  std::vector<AnsiString> lines(1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r' || c == '\n') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

void Memo::Append(const AnsiString& text) {
  if (keep_lines_)
    for (auto& line : SplitLines(text)) lines_.push_back(std::move(line));
  if (OnAppend) OnAppend(text);
}

void Memo::Clear() {
  lines_.clear();
  if (OnClear) OnClear();
}

Form::Form(std::string name, Bounds client) : Control(this, Kind::kForm, std::move(name), nullptr, client, -1) {}

Form::~Form() = default;

Control* Form::Find(const std::string& name) const {
  for (const auto& c : controls_)
    if (c->Name() == name) return c.get();
  return nullptr;
}

}  // namespace ui
