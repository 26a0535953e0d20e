#pragma once
// The conversion entry points that the run calls, in the run's terms. The program's
// own implementation hands each to its layer; the tests put a recorder in its place.
#include "platform/ansi_string.h"

class ConversionSteps {
 public:
  virtual ~ConversionSteps() = default;
  virtual void IDsConv() = 0;
  virtual void SaveUserDat(const AnsiString& folder) = 0;
  // False when BOARDS.CFG could not be opened: Boards.Dat is then not written.
  virtual bool MESBLconv(const AnsiString& folder) = 0;
  virtual void MESconv(int board, const AnsiString& folder) = 0;
  virtual void MBoardM(const AnsiString& folder) = 0;
  virtual void FbsRead(const AnsiString& folder) = 0;
  virtual void FConv(int board, const AnsiString& folder) = 0;
  virtual void SaveFBoardsDat() = 0;
};
