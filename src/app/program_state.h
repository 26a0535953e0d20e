#pragma once
// The program-wide tables, slots and run settings. They live as long as the form,
// start zeroed or empty, and are not cleared between runs.
#include <cstdint>

#include "boards/board_tables.h"
#include "members/member_table.h"
#include "orvane/source_data.h"
#include "platform/ansi_string.h"

struct ProgramState {
  SourceData Source;    // SrcFile, IdsFile, TextFile, CurMember, IdsExtra
  MemberTable Members;  // UserTable, MemberCount
  BoardTables Boards;   // MesBoards, FileBoards
  AnsiString MesDir;
  AnsiString FileDir;
  AnsiString FBoardsPath;
  int32_t LogLineCount = 0;
  // Where the member step's overflow notes go; empty for the program's folder. Only the
  // command line sets it.
  AnsiString NotesFolder;
};
