#pragma once
// A small toolkit-neutral control model: the form and its controls with what the
// program relies on (enabled, checked, caption or text, hint, geometry, parent, tab
// order, font) and click handlers. A backend mirrors the model into real widgets; it
// learns of every change through the form's change listener.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace ui {

class Form;

enum class Kind { kForm, kLabel, kCheckBox, kEdit, kMemo, kButton, kGroupBox, kPanel };

struct Bounds {
  int left = 0, top = 0, width = 0, height = 0;
};

struct FontSpec {
  AnsiString name;  // code page 932
  int height = 12;  // pixels
  bool bold = false;
};

class Control {
 public:
  Control(Form* form, Kind kind, std::string name, Control* parent, Bounds bounds, int tab_order);
  virtual ~Control() = default;
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Kind kind() const { return kind_; }
  const std::string& Name() const { return name_; }
  Control* Parent() const { return parent_; }
  const Bounds& GetBounds() const { return bounds_; }
  int TabOrder() const { return tab_order_; }  // -1: not a tab stop

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  // Caption of a label, check box, button, group box or form; text of an edit.
  const AnsiString& Text() const { return text_; }
  void SetText(const AnsiString& text);
  const AnsiString& Hint() const { return hint_; }
  void SetHint(const AnsiString& hint) { hint_ = hint; }
  const FontSpec& Font() const { return font_; }
  void SetFont(const FontSpec& font) { font_ = font; }

 protected:
  void Changed();
  Form* form_;

 private:
  Kind kind_;
  std::string name_;
  Control* parent_;
  Bounds bounds_;
  int tab_order_;
  bool enabled_ = true;
  AnsiString text_;
  AnsiString hint_;
  FontSpec font_;
};

class Label : public Control {
 public:
  Label(Form* f, std::string name, Control* parent, Bounds b)
      : Control(f, Kind::kLabel, std::move(name), parent, b, -1) {}
};

class GroupBox : public Control {
 public:
  GroupBox(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Control(f, Kind::kGroupBox, std::move(name), parent, b, tab) {}
};

class Panel : public Control {
 public:
  Panel(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Control(f, Kind::kPanel, std::move(name), parent, b, tab) {}
};

class Edit : public Control {
 public:
  Edit(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Control(f, Kind::kEdit, std::move(name), parent, b, tab) {}
};

// A clickable control: the handler runs through the application's click dispatch.
class Clickable : public Control {
 public:
  using Control::Control;
  std::function<void()> OnClick;
};

class Button : public Clickable {
 public:
  Button(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Clickable(f, Kind::kButton, std::move(name), parent, b, tab) {}
};

class CheckBox : public Clickable {
 public:
  CheckBox(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Clickable(f, Kind::kCheckBox, std::move(name), parent, b, tab) {}
  bool Checked() const { return checked_; }
  // Sets the state without running the click handler.
  void SetChecked(bool on);

 private:
  bool checked_ = false;
};

// The multi-line log pane. It keeps its lines only when asked to (the window and the
// tests); a streaming backend sees each appended text through the listener.
class Memo : public Control {
 public:
  Memo(Form* f, std::string name, Control* parent, Bounds b, int tab)
      : Control(f, Kind::kMemo, std::move(name), parent, b, tab) {}

  // Appends text as new last line(s): an inner CR LF (or a lone CR or LF) starts a new
  // line of the pane.
  void Append(const AnsiString& text);
  void Clear();

  void SetKeepLines(bool keep) { keep_lines_ = keep; }
  bool KeepsLines() const { return keep_lines_; }
  const std::vector<AnsiString>& Lines() const { return lines_; }

  // Backend hooks: one call per appended text, one per clearing.
  std::function<void(const AnsiString&)> OnAppend;
  std::function<void()> OnClear;

 private:
  bool keep_lines_ = true;
  std::vector<AnsiString> lines_;
};

// Splits a text at CR LF, lone CR and lone LF into the lines a pane shows.
std::vector<AnsiString> SplitLines(const AnsiString& text);
// The same lines appended to *lines.
void AppendSplitLines(std::string_view text, std::vector<AnsiString>* lines);

class Form : public Control {
 public:
  Form(std::string name, Bounds client);
  ~Form() override;

  // Creates a control owned by the form.
  template <typename T, typename... Args>
  T* Add(Args&&... args) {
    auto owned = std::make_unique<T>(this, std::forward<Args>(args)...);
    T* raw = owned.get();
    controls_.push_back(std::move(owned));
    return raw;
  }
  const std::vector<std::unique_ptr<Control>>& Controls() const { return controls_; }
  Control* Find(const std::string& name) const;

  // Called after any control's enabled state, text or check changes.
  std::function<void(Control&)> OnChange;

 private:
  friend class Control;
  std::vector<std::unique_ptr<Control>> controls_;
};

}  // namespace ui
