#pragma once
// A RunHost for tests: the run's events go through the program's log printer, and every
// log text is kept as passed; counts event processing, answers the folder-failure
// dialog by a policy (Retry, or the program's end), and hands each event to `listener`
// too when one is set.
#include <string>
#include <vector>

#include "app/run_log_printer.h"
#include "app/run_status_fanout.h"
#include "platform/codepage.h"
#include "ui/application.h"

class RecordingHost : public RunHost {
 public:
  RecordingHost() { status_.Add(&printer_); }

  void AllTracePuts(const AnsiString& text) override { lines.push_back(text); }
  void ProcessMessages() override { ++processed; }
  void ReportFolderFailure(const AnsiString& path) override {
    folder_failures.push_back(path);
    if (!retry_folder_failures) throw ui::ProgramTerminated{3};
  }
  RunStatus& Status() override { return status_; }
  void Listen(RunStatus& listener) { status_.Add(&listener); }

  // The log as UTF-8, for readable assertions.
  std::vector<std::string> Utf8Lines() const {
    std::vector<std::string> out;
    for (const auto& l : lines) out.push_back(platform::Cp932ToUtf8(l));
    return out;
  }

  std::vector<AnsiString> lines;
  std::vector<AnsiString> folder_failures;
  int processed = 0;
  bool retry_folder_failures = true;

 private:
  RunLogPrinter printer_{*this};
  RunStatusFanout status_;
};
