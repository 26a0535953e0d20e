/*
 * Checks the main window as it stands before any conversion: the layout and texts of its controls,
 * the title and fonts, the starting log and folders, and how the check boxes enable other
 * controls. The fixture behind MainForm supplies a ready form, the application object, a temporary
 * home folder and a journal of step calls. Clicks go through the application object or the Tick
 * helper, and the results are read back from the controls. The table of click sequences builds a
 * new form for each row, so no row depends on the one before it.
 */
#include "app/main_form.h"

#include <gtest/gtest.h>

#include <set>

#include "support/recording_steps.h"

namespace {

using MainForm = FormFixture;

// Turns a kind into the word used in the table below, so that a mismatch prints as "label" against
// "edit" rather than as a bare enum value. The switch has no default, which lets a compiler warn
// when an enumerator is added; a value outside the enumerators falls through to "?".
std::string KindName(ui::Kind k) {
  switch (k) {
    case ui::Kind::kForm:
      return "form";
    case ui::Kind::kLabel:
      return "label";
    case ui::Kind::kCheckBox:
      return "check";
    case ui::Kind::kEdit:
      return "edit";
    case ui::Kind::kMemo:
      return "memo";
    case ui::Kind::kButton:
      return "button";
    case ui::Kind::kGroupBox:
      return "group";
    case ui::Kind::kPanel:
      return "panel";
  }
  return "?";
}

// One row stands for one control. The labels carry tab order -1 because they take no focus, and
// the other controls count from 0 within their own parent, which is why several rows share the
// same tab number.
TEST_F(MainForm, EveryControlHasItsPlaceCaptionHintAndStartState) {
  const std::string folder = home.Native();
  const std::string source_hint = "変換元のファイル群のあるフォルダ名を入れて下さい。末尾に「\\」をお忘れ無く。";
  const struct {
    const char* name;
    const char* kind;
    const char* parent;
    // Left, top, width and height, in the order the checks below read them. They count from the
    // parent's corner: CheckBox1 has top 14 although its group box starts at 280.
    ui::Bounds bounds;
    int tab;
    std::string text;
    bool enabled;
    std::string hint;
  } kControls[] = {
      {"Memo1", "memo", "Form1", {0, 0, 433, 254}, 0, "", true, "変換の進行状況を表示します。"},
      {"Label5", "label", "Form1", {435, 8, 168, 13}, -1, "ORVANE→PELLUXコンバータ", true, ""},
      {"Label6", "label", "Form1", {448, 40, 106, 12}, -1, "Ver2.4b　1999-08-21", true, ""},
      {"Label7", "label", "Form1", {448, 64, 129, 12}, -1, "制作：移行ツール班", true, ""},
      {"Label8", "label", "Form1", {439, 102, 157, 12}, -1, "メッセージ変換の検証：", true, ""},
      {"Label10", "label", "Form1", {440, 116, 123, 12}, -1, "ボード運営者の皆さん", true, ""},
      {"Label9", "label", "Form1", {440, 145, 155, 12}, -1, "ファイル変換の試験協力：", true, ""},
      {"Label11", "label", "Form1", {441, 159, 43, 12}, -1, "有志", true, ""},
      {"CheckBox6", "check", "Form1", {452, 172, 132, 17}, 6, "ﾌｧｲﾙﾎﾞｰﾄﾞ99化ｼｽﾃﾑ", true, ""},
      {"Button1", "button", "Form1", {440, 192, 161, 57}, 1, "開　始", false, ""},
      {"Label1", "label", "Form1", {7, 264, 69, 12}, -1, "PELLUXﾌｫﾙﾀﾞ", true, ""},
      {"Edit1",
       "edit",
       "Form1",
       {81, 260, 512, 20},
       4,
       folder,
       true,
       "PELLUX本体の存在するフォルダ名を入れて下さい。末尾に「\\」を忘れなく。"},
      {"GroupBox3", "group", "Form1", {0, 280, 601, 57}, 5, "IDの変換", true, ""},
      {"CheckBox1", "check", "GroupBox3", {12, 14, 85, 17}, 0, "変換の実行", true, ""},
      {"Panel1", "panel", "GroupBox3", {157, 10, 153, 41}, 1, "", true, ""},
      {"CheckBox4", "check", "Panel1", {4, 2, 133, 17}, 0, "何ﾚﾍﾞﾙ以下で削除", false, ""},
      {"Label3", "label", "Panel1", {25, 23, 27, 12}, -1, "Level", false, ""},
      {"Edit3", "edit", "Panel1", {58, 18, 33, 20}, 1, "0", false, ""},
      {"Panel2", "panel", "GroupBox3", {315, 10, 278, 41}, 2, "", true, ""},
      {"CheckBox5", "check", "Panel2", {4, 2, 213, 17}, 0, "何月何日以降ｱｸｾｽ無しで削除", false, ""},
      {"Edit5", "edit", "Panel2", {58, 18, 167, 20}, 1, "99/01/01 00:00:00", false, ""},
      {"GroupBox1", "group", "Form1", {1, 339, 601, 57}, 2, "メッセージボード", true, ""},
      {"CheckBox2", "check", "GroupBox1", {11, 13, 86, 17}, 1, "変換の実行", true, ""},
      {"Label4", "label", "GroupBox1", {6, 34, 66, 12}, -1, "変換元ﾌｫﾙﾀﾞ", false, ""},
      {"Edit4", "edit", "GroupBox1", {80, 30, 513, 20}, 0, folder, false, source_hint},
      {"GroupBox2", "group", "Form1", {1, 398, 601, 56}, 3, "ファイルボード", true, ""},
      {"CheckBox3", "check", "GroupBox2", {12, 11, 85, 17}, 1, "変換の実行", true, ""},
      {"Label2", "label", "GroupBox2", {6, 32, 66, 12}, -1, "変換元ﾌｫﾙﾀﾞ", false, ""},
      {"Edit2", "edit", "GroupBox2", {81, 29, 512, 20}, 0, folder, false, source_hint},
  };
  // Equal sizes make the table exhaustive: each row is looked up by its own name, so with the
  // counts equal a control added to the form without a row fails here.
  ASSERT_EQ(form->Controls().size(), std::size(kControls));
  for (const auto& want : kControls) {
    SCOPED_TRACE(want.name);
    const ui::Control* c = form->Find(want.name);
    // A fatal check, because the lines after it dereference the pointer. The same holds for the
    // parent below.
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(KindName(c->kind()), want.kind);
    ASSERT_NE(c->Parent(), nullptr);
    EXPECT_EQ(c->Parent()->Name(), want.parent);
    EXPECT_EQ(c->GetBounds().left, want.bounds.left);
    EXPECT_EQ(c->GetBounds().top, want.bounds.top);
    EXPECT_EQ(c->GetBounds().width, want.bounds.width);
    EXPECT_EQ(c->GetBounds().height, want.bounds.height);
    EXPECT_EQ(c->TabOrder(), want.tab);
    EXPECT_EQ(U(c->Text()), want.text);
    EXPECT_EQ(c->Enabled(), want.enabled);
    EXPECT_EQ(U(c->Hint()), want.hint);
    // The kind decides whether the downcast is valid. No box starts ticked, so the table needs no
    // column for it.
    if (c->kind() == ui::Kind::kCheckBox) {
      EXPECT_FALSE(static_cast<const ui::CheckBox*>(c)->Checked());
    }
  }
}

TEST_F(MainForm, WindowTitleSizeAndFonts) {
  // Compares the title's raw bytes, which pins the encoding held in memory and not just the
  // characters it decodes to.
  EXPECT_EQ(Hex(form->Text()),
            "4F 52 56 41 4E 45 81 A8 50 45 4C 4C 55 58 20 83 52 83 93 83 6F 81 5B 83 5E 20 56 65 "
            "72 32 2E 32 62");  // ORVANE→PELLUX コンバータ Ver2.2b
  EXPECT_EQ(form->GetBounds().left, 538);
  EXPECT_EQ(form->GetBounds().top, 454);
  EXPECT_EQ(form->GetBounds().width, 604);
  EXPECT_EQ(form->GetBounds().height, 456);
  EXPECT_EQ(U(form->Font().name), "ＭＳ Ｐゴシック");
  EXPECT_EQ(form->Font().height, 12);
  EXPECT_FALSE(form->Font().bold);
  EXPECT_EQ(U(form->Label5->Font().name), "ＭＳ Ｐゴシック");
  // Label5 has a font of its own, 13 high and bold, where the form's is 12 and plain; a label that
  // merely inherited would fail here.
  EXPECT_EQ(form->Label5->Font().height, 13);
  EXPECT_TRUE(form->Label5->Font().bold);
  EXPECT_EQ(Hex(form->Button1->Text()), "8A 4A 81 40 8E 6E");  // 開　始, with an ideographic space
}

TEST_F(MainForm, StartsWithOneEmptyLogLineAndTheProgramFolder) {
  // The pane starts with one empty line while the counter starts at 0: the counter follows the
  // lines added, not the lines shown.
  EXPECT_EQ(form->Memo1->Lines(), std::vector<AnsiString>{""});
  EXPECT_EQ(form->State.LogLineCount, 0);
  // FormCreate puts the program's folder, with its final separator, in the three fields.
  for (const ui::Edit* edit : {form->Edit1, form->Edit2, form->Edit4}) {
    EXPECT_EQ(edit->Text(), home.Ansi());
    EXPECT_EQ(edit->Text().back(), '/');
  }
}

// The controls whose enabled state the check boxes decide; every other control stays
// enabled throughout.
const char* const kDependent[] = {"Button1", "CheckBox4", "CheckBox5", "Edit3", "Label3",
                                  "Edit5",   "Edit4",     "Label4",    "Edit2", "Label2"};

// Each row names a sequence of clicks and the complete state expected after it, so a control that
// is wrongly left enabled fails just as one wrongly disabled does.
TEST_F(MainForm, CheckBoxClicksFollowTheEnablingRules) {
  const struct {
    const char* name;
    // Applied from left to right; a name given twice toggles the box back, as in "messages off
    // again".
    std::vector<const char*> clicks;
    std::set<std::string> enabled;  // among kDependent
    // Compared with all the check boxes of the form, not only with those in kDependent.
    std::set<std::string> checked;
  } kCases[] = {
      {"start", {}, {}, {}},
      {"messages", {"CheckBox2"}, {"Button1", "Edit4", "Label4"}, {"CheckBox2"}},
      {"messages off again", {"CheckBox2", "CheckBox2"}, {}, {}},
      {"files", {"CheckBox3"}, {"Button1", "Edit2", "Label2"}, {"CheckBox3"}},
      {"files beside messages",
       {"CheckBox2", "CheckBox3"},
       {"Button1", "Edit4", "Label4", "Edit2", "Label2"},
       {"CheckBox2", "CheckBox3"}},
      {"messages off, files on",
       {"CheckBox2", "CheckBox3", "CheckBox2"},
       {"Button1", "Edit2", "Label2"},
       {"CheckBox3"}},
      {"members", {"CheckBox1"}, {"Button1", "CheckBox4", "CheckBox5"}, {"CheckBox1"}},
      {"level filter",
       {"CheckBox1", "CheckBox4"},
       {"Button1", "CheckBox4", "CheckBox5", "Edit3", "Label3"},
       {"CheckBox1", "CheckBox4"}},
      {"level filter off",
       {"CheckBox1", "CheckBox4", "CheckBox4"},
       {"Button1", "CheckBox4", "CheckBox5"},
       {"CheckBox1"}},
      {"date filter has no label",
       {"CheckBox1", "CheckBox5"},
       {"Button1", "CheckBox4", "CheckBox5", "Edit5"},
       {"CheckBox1", "CheckBox5"}},
      {"members off unchecks both filters", {"CheckBox1", "CheckBox4", "CheckBox5", "CheckBox1"}, {}, {}},
      {"members on again: filters unchecked, fields disabled",
       {"CheckBox1", "CheckBox4", "CheckBox5", "CheckBox1", "CheckBox1"},
       {"Button1", "CheckBox4", "CheckBox5"},
       {"CheckBox1"}},
      {"disabled filter box ignores the click", {"CheckBox4"}, {}, {}},
      {"CheckBox6 changes nothing else", {"CheckBox6"}, {}, {"CheckBox6"}},
      {"CheckBox6 with members",
       {"CheckBox1", "CheckBox6"},
       {"Button1", "CheckBox4", "CheckBox5"},
       {"CheckBox1", "CheckBox6"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TForm1 fresh(app, [this](TForm1& f) { return std::make_unique<RecordingSteps>(f, journal); });
    // A true result does not mean that the box changed: the row that clicks the disabled CheckBox4
    // expects true as well, with nothing ticked afterwards.
    for (const char* name : c.clicks) EXPECT_TRUE(app.ClickCheckBox(*static_cast<ui::CheckBox*>(fresh.Find(name))));
    std::set<std::string> dependent(std::begin(kDependent), std::end(kDependent));
    for (const auto& control : fresh.Controls()) {
      SCOPED_TRACE(control->Name());
      // After "members", Button1 is dependent and listed, so it must be enabled; Edit3 is
      // dependent but not listed, so it must be disabled; Memo1 is not dependent and must be
      // enabled whatever was clicked.
      const bool want = dependent.count(control->Name()) ? c.enabled.count(control->Name()) > 0 : true;
      EXPECT_EQ(control->Enabled(), want);
      if (control->kind() == ui::Kind::kCheckBox) {
        EXPECT_EQ(static_cast<const ui::CheckBox&>(*control).Checked(), c.checked.count(control->Name()) > 0);
      }
    }
  }
  EXPECT_TRUE(journal.empty());  // no click but Start runs a step
}

// Turning an option off and on again must not cost the operator what was typed, so disabling may
// change only the enabled state of a field.
TEST_F(MainForm, DisablingAFieldKeepsItsText) {
  Tick(form->CheckBox1);
  Tick(form->CheckBox4);
  Tick(form->CheckBox5);
  form->Edit3->SetText("7");
  form->Edit5->SetText("98/12/31");
  // The second tick switches the member step off, which also unticks both filters and disables
  // their fields.
  Tick(form->CheckBox1);
  EXPECT_FALSE(form->Edit3->Enabled());
  EXPECT_EQ(form->Edit3->Text(), "7");
  EXPECT_EQ(form->Edit5->Text(), "98/12/31");
  Tick(form->CheckBox2);
  const AnsiString typed = Sj("D:\\ORVANE\\");
  // Differs from the program folder that FormCreate put there, so a reset to the starting text
  // would show.
  form->Edit4->SetText(typed);
  Tick(form->CheckBox2);
  EXPECT_EQ(form->Edit4->Text(), typed);
}

}  // namespace
