#pragma once
// The two board tables and their files. MesBoards[n - 1] is message board n;
// FileBoards[n] is file board n, slot 0 being a scratch slot that is never saved.
#include <array>

#include "boards/board_rec.h"
#include "platform/ansi_string.h"

struct BoardTables {
  std::array<TBoardRec, 99> MesBoards{};
  std::array<TBoardRec, 100> FileBoards{};
};

// Writes MesBoards as folder + "Boards.Dat": 99 records, 20196 bytes, replacing any
// earlier file. Failures raise the input/output error.
void MBoardM(const BoardTables& tables, const AnsiString& folder);
// Writes FileBoards slots 1..99 to fboards_path, the same way.
void SaveFBoardsDat(const BoardTables& tables, const AnsiString& fboards_path);
