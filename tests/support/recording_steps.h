#pragma once
// Test doubles around TForm1: a ConversionSteps that notes each call in a journal, and
// a fixture whose journal also takes the form's log texts, its clearings, its dialogs
// and its error boxes, so that one vector shows the run's order.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/conversion_steps.h"
#include "app/main_form.h"
#include "platform/codepage.h"
#include "platform/file_services.h"
#include "support/temp_dir.h"
#include "ui/headless/headless_application.h"

inline std::string U(const AnsiString& s) { return platform::Cp932ToUtf8(s); }

class RecordingSteps : public ConversionSteps {
 public:
  RecordingSteps(TForm1& form, std::vector<std::string>& journal) : form_(form), journal_(journal) {}

  void IDsConv() override { Note("IDsConv"); }
  void SaveUserDat(const AnsiString& folder) override { Note("SaveUserDat " + U(folder)); }
  bool MESBLconv(const AnsiString& folder) override {
    Note("MESBLconv " + U(folder));
    for (const auto& [n, title] : message_boards) {
      form_.State.Boards.MesBoards[n - 1].Visible = 1;
      form_.State.Boards.MesBoards[n - 1].Title = Sj(title);
    }
    return board_list_opened;
  }
  void MESconv(int board, const AnsiString& folder) override {
    Note("MESconv " + std::to_string(board) + " " + U(folder) + " into " + U(form_.State.MesDir));
  }
  void MBoardM(const AnsiString& folder) override { Note("MBoardM " + U(folder)); }
  void FbsRead(const AnsiString& folder) override {
    Note("FbsRead " + U(folder) + " into " + U(form_.State.FileDir) + " list " + U(form_.State.FBoardsPath));
    for (const auto& [n, title] : file_boards) {
      form_.State.Boards.FileBoards[n].Visible = 1;
      form_.State.Boards.FileBoards[n].Title = Sj(title);
    }
  }
  void FConv(int board, const AnsiString& folder) override { Note("FConv " + std::to_string(board) + " " + U(folder)); }
  void SaveFBoardsDat() override { Note("SaveFBoardsDat"); }

  // The boards that MESBLconv and FbsRead mark visible, with their titles (UTF-8).
  std::vector<std::pair<int, std::string>> message_boards, file_boards;
  // What MESBLconv returns: false as when BOARDS.CFG cannot be opened.
  bool board_list_opened = true;
  // Runs after a call is noted, with the call's first word: to log, throw, close.
  std::function<void(const std::string& step)> on_call;
  // IdsExtra and LogLineCount as the first step saw them.
  int ids_extra_seen = -1;
  int log_count_seen = -1;

 private:
  void Note(const std::string& entry) {
    if (ids_extra_seen < 0) {
      ids_extra_seen = form_.State.Source.IdsExtra;
      log_count_seen = form_.State.LogLineCount;
    }
    journal_.push_back(entry);
    if (on_call) on_call(entry.substr(0, entry.find(' ')));
  }

  TForm1& form_;
  std::vector<std::string>& journal_;
};

inline std::string AnswerName(ui::DialogResult r) {
  switch (r) {
    case ui::DialogResult::kRetry:
      return "Retry";
    case ui::DialogResult::kOk:
      return "OK";
    case ui::DialogResult::kCancelled:
      return "cancelled";
  }
  return "?";
}

// A fresh program whose folder is a temporary folder, with a journaling form.
class FormFixture : public ::testing::Test {
 protected:
  FormFixture() {
    platform::SetProgramFolder(home.Ansi());
    form = std::make_unique<TForm1>(app, [this](TForm1& f) {
      auto made = std::make_unique<RecordingSteps>(f, journal);
      steps = made.get();
      return made;
    });
    form->Memo1->OnAppend = [this](const AnsiString& text) { journal.push_back("log " + U(text)); };
    form->Memo1->OnClear = [this] { journal.push_back("clear"); };
    app.OnDialog = [this](const ui::ShownDialog& d) {
      const char* kind = d.kind == ui::DialogKind::kRetryError ? "retry-dialog" : "information";
      journal.push_back(std::string(kind) + "[" + AnswerName(d.answer) + "] " + U(d.text));
    };
    app.OnErrorBox = [this](const AnsiString& text) { journal.push_back("error-box " + U(text)); };
  }

  void Tick(ui::CheckBox* box) { ASSERT_TRUE(app.ClickCheckBox(*box)); }

  // Enabled state of every control, by name.
  std::map<std::string, bool> EnabledStates() const {
    std::map<std::string, bool> states;
    for (const auto& c : form->Controls()) states[c->Name()] = c->Enabled();
    return states;
  }

  TempDir home;
  ui::HeadlessApplication app;
  std::vector<std::string> journal;
  RecordingSteps* steps = nullptr;
  std::unique_ptr<TForm1> form;
};
