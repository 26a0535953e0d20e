#pragma once
// A ui::Host for tests: keeps every log text as passed, counts event processing, and
// answers the folder-failure dialog by a policy (Retry, or the program's end).
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "ui/application.h"
#include "ui/host.h"

class RecordingHost : public ui::Host {
 public:
  void AllTracePuts(const AnsiString& text) override { lines.push_back(text); }
  void ProcessMessages() override { ++processed; }
  void ReportFolderFailure(const AnsiString& path) override {
    folder_failures.push_back(path);
    if (!retry_folder_failures) throw ui::ProgramTerminated{3};
  }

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
};
