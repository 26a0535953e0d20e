/*
 * Forwards each step of a run to the free function of the same name, handing it the parts of the
 * form's state it works on. The steps share their tables through that state: IDsConv and
 * SaveUserDat get the same Members, the board and file steps the same Boards.
 */
#include "programs/program_steps.h"

#include "boards/board_tables.h"
#include "file_boards/file_board_list.h"
#include "file_boards/file_conversion.h"
#include "members/member_conversion.h"
#include "members/member_table.h"
#include "members/overflow_notes.h"
#include "messages/board_list.h"
#include "messages/message_conversion.h"

// The leading :: is needed: inside the class the bare name finds the method, whose parameters
// differ, and the call would not compile.
void ProgramSteps::IDsConv() {
  const MemberFilterControls controls{*form_.CheckBox4, *form_.Edit3, *form_.CheckBox5, *form_.Edit5};
  // Set before the conversion starts.
  SetNotesFolder(form_.State.NotesFolder);
  ::IDsConv(form_.State.Source, form_.State.Members, controls, form_);
}

void ProgramSteps::SaveUserDat(const AnsiString& folder) { ::SaveUserDat(form_.State.Members, folder); }

bool ProgramSteps::MESBLconv(const AnsiString& folder) {
  return ::MESBLconv(form_.State.Source, form_.State.Boards, form_, folder);
}

void ProgramSteps::MESconv(int board, const AnsiString& folder) {
  ::MESconv(form_.State.Source, form_.State.Boards, form_.State.MesDir, form_, board, folder);
}

void ProgramSteps::MBoardM(const AnsiString& folder) { ::MBoardM(form_.State.Boards, folder); }

void ProgramSteps::FbsRead(const AnsiString& folder) {
  ::FbsRead(form_.State.Source, form_.State.Boards, form_.State.FileDir, form_.State.FBoardsPath, form_, folder);
}

void ProgramSteps::FConv(int board, const AnsiString& folder) {
  ::FConv(form_.State.Source, form_.State.Boards, form_.State.FileDir, form_, board, folder);
}

void ProgramSteps::SaveFBoardsDat() { ::SaveFBoardsDat(form_.State.Boards, form_.State.FBoardsPath); }
