#pragma once
// TForm1: the program's one window as a control model, its click rules and the
// conversion run behind Start. The form owns the program-wide state and is the host
// through which the conversions log, let events be processed and report a folder that
// could not be made. The conversions themselves are reached through ConversionSteps.
#include <functional>
#include <memory>

#include "app/conversion_steps.h"
#include "app/program_state.h"
#include "app/run_disk_layer.h"
#include "app/run_log_printer.h"
#include "app/run_status_fanout.h"
#include "boards/run_status.h"
#include "platform/ansi_string.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/host.h"

// The exit code of a program ended by refusing the folder-failure dialog.
inline constexpr int kFolderRefusedExitCode = 3;

class TForm1 : public ui::Form, public RunHost {
 public:
  using StepsFactory = std::function<std::unique_ptr<ConversionSteps>(TForm1&)>;

  // Builds every control with its start state, makes the steps with make_steps (which
  // may keep the form) and runs FormCreate.
  TForm1(ui::Application& app, const StepsFactory& make_steps);
  ~TForm1() override;

  ui::Application& App() { return app_; }

  // Event handlers.
  void FormCreate();
  // The conversion run. A platform error raised by a step leaves it (the click dispatch
  // shows it; the inputs stay disabled); a refused folder-failure dialog raises
  // ui::ProgramTerminated with kFolderRefusedExitCode. While it goes on, the layer that
  // RunLayer makes stands over the disk and is told where each step ends and whether
  // the run finished, failed (an error) or was stopped (ProgramTerminated).
  void Button1Click();
  void CheckBox1Click();
  void CheckBox2Click();
  void CheckBox3Click();
  void CheckBox4Click();
  void CheckBox5Click();

  // ui::Host. AllTracePuts empties the pane first when more than 1000 lines were added
  // since the counter was last reset. ReportFolderFailure returns only on Retry; any
  // other answer raises ui::ProgramTerminated with kFolderRefusedExitCode.
  void AllTracePuts(const AnsiString& text) override;
  void ProcessMessages() override;
  void ReportFolderFailure(const AnsiString& path) override;
  // RunHost: the status the conversions and the run report to.
  RunStatus& Status() override { return status_; }
  // Adds a listener that hears every event of the runs after the log printer; it must
  // outlive the form or be removed.
  void AddListener(RunStatus& listener) { status_.Add(&listener); }
  void RemoveListener(RunStatus& listener) { status_.Remove(&listener); }
  // The folder in which the layer of the run that goes on, or of the last run, keeps its
  // records (RunDiskLayer::RunFolder); empty when that run kept none, and before any.
  const AnsiString& RunFolder() const { return run_folder_; }

  ProgramState State;
  // The layer each run puts over the disk: the journal unless replaced.
  RunDiskLayerFactory RunLayer = JournalLayer();

  ui::Memo* Memo1;
  ui::Label* Label5;
  ui::Label* Label6;
  ui::Label* Label7;
  ui::Label* Label8;
  ui::Label* Label10;
  ui::Label* Label9;
  ui::Label* Label11;
  ui::CheckBox* CheckBox6;
  ui::Button* Button1;
  ui::Label* Label1;
  ui::Edit* Edit1;
  ui::GroupBox* GroupBox3;
  ui::CheckBox* CheckBox1;
  ui::Panel* Panel1;
  ui::CheckBox* CheckBox4;
  ui::Label* Label3;
  ui::Edit* Edit3;
  ui::Panel* Panel2;
  ui::CheckBox* CheckBox5;
  ui::Edit* Edit5;
  ui::GroupBox* GroupBox1;
  ui::CheckBox* CheckBox2;
  ui::Label* Label4;
  ui::Edit* Edit4;
  ui::GroupBox* GroupBox2;
  ui::CheckBox* CheckBox3;
  ui::Label* Label2;
  ui::Edit* Edit2;

 private:
  void ApplyStartRule();
  void RunSteps(RunDiskLayer* layer);
  void MessageStep();
  void FileStep();
  void GiveInputsBack();
  // What the run about to start writes and reads, for its journal.
  platform::RunPlan PlanOfRun() const;

  ui::Application& app_;
  RunLogPrinter printer_{*this};
  RunStatusFanout status_;
  std::unique_ptr<ConversionSteps> steps_;
  AnsiString run_folder_;
};
