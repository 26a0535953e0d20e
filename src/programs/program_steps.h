#pragma once
// The program's own ConversionSteps: hands each step of the run to its conversion,
// with the form's state, its filter controls, and the form as the conversions' host.
#include <memory>

#include "app/conversion_steps.h"
#include "app/main_form.h"

class ProgramSteps : public ConversionSteps {
 public:
  explicit ProgramSteps(TForm1& form) : form_(form) {}

  void IDsConv() override;
  void SaveUserDat(const AnsiString& folder) override;
  bool MESBLconv(const AnsiString& folder) override;
  void MESconv(int board, const AnsiString& folder) override;
  void MBoardM(const AnsiString& folder) override;
  void FbsRead(const AnsiString& folder) override;
  void FConv(int board, const AnsiString& folder) override;
  void SaveFBoardsDat() override;

  // The factory that TForm1 takes.
  static std::unique_ptr<ConversionSteps> Make(TForm1& form) { return std::make_unique<ProgramSteps>(form); }

 private:
  TForm1& form_;
};
