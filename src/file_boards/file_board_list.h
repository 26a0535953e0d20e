#pragma once
// FbsRead: the file board list (orvane_files.h) in the file source folder into FileBoards, the board folders
// under file_dir, the first FBoards.Dat and the upload folder.
//
// Boards 1..99 first get their defaults (FBnn, invisible). A missing list is reported and
// nothing else happens. Otherwise records 0..99 fill slots 0..99 (slot 0 is scratch),
// each board reported listed; a visible board whose folder name would not be a single
// folder inside file_dir is reported and made invisible. Each visible board's folder is made, a failure going to
// host.ReportFolderFailure (which ends the program unless the operator retries); then
// FBoards.Dat is written and the upload folder in file_dir made, its failure ignored. A list that
// cannot be opened or read, or a failing FBoards.Dat write, raises InOutError.
#include "boards/board_tables.h"
#include "boards/run_status.h"
#include "orvane/source_data.h"

// Whether a file board of the list is visible, that is converted: levels below 9 both
// to read and to write (its folder name must also be usable: file_names.h).
bool FileBoardVisible(int32_t read_level, int32_t write_level);

void FbsRead(SourceData& source, BoardTables& tables, const AnsiString& file_dir, const AnsiString& fboards_path,
             RunHost& host, const AnsiString& folder);
