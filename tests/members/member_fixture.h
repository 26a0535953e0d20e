#pragma once
// Shared pieces of the member tests: the program's folder in a temporary folder (with
// IDS.BBS and the note files), the clock fixed in 2026, and the window's filter
// controls on a form of their own.
#include <gtest/gtest.h>

#include <string>

#include "members/member_conversion.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "support/failing_disk.h"
#include "support/temp_dir.h"
#include "ui/controls.h"

struct FilterForm {
  FilterForm() {
    Edit3->SetText("0");
    Edit5->SetText(platform::Ansi("99/01/01 00:00:00"));
  }
  MemberFilterControls Controls() const { return {*CheckBox4, *Edit3, *CheckBox5, *Edit5}; }

  ui::Form form{"Form1", ui::Bounds{0, 0, 640, 480}};
  ui::CheckBox* CheckBox4 = form.Add<ui::CheckBox>("CheckBox4", &form, ui::Bounds{}, 0);
  ui::Edit* Edit3 = form.Add<ui::Edit>("Edit3", &form, ui::Bounds{}, 1);
  ui::CheckBox* CheckBox5 = form.Add<ui::CheckBox>("CheckBox5", &form, ui::Bounds{}, 2);
  ui::Edit* Edit5 = form.Add<ui::Edit>("Edit5", &form, ui::Bounds{}, 3);
};

class MemberTestBase : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetProgramFolder(home_.Ansi());
    platform::TDateTime now;
    ASSERT_TRUE(platform::TryEncodeDate(2026, 6, 15, &now));
    platform::SetNowForTesting(&now);
  }
  void TearDown() override { platform::SetNowForTesting(nullptr); }

  // A note file beside the program, by its label in UTF-8; "<none>" when it is missing.
  std::string Note(const std::string& label) const {
    const std::string name = label + ".txt";
    return home_.Exists(name) ? home_.Read(name) : "<none>";
  }

  TempDir home_;                               // the program's folder
  FailingDisk disk_{platform::CurrentDisk()};  // fails an operation on request
  platform::ScopedDisk installed_{disk_};
};

// The message of the platform error that f raises; empty when none.
template <typename F>
std::string ErrorOf(F&& f) {
  try {
    f();
  } catch (const platform::Error& e) {
    return e.Message();
  }
  return "";
}
