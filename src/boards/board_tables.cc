/*
 * Saves either board table as 99 records, encoded in memory first and written in one call.
 */
#include "boards/board_tables.h"

#include <vector>

#include "boards/pellux_files.h"
#include "platform/record_file.h"

namespace {

template <typename It>
void WriteBoards(It first, const AnsiString& path) {
  std::vector<uint8_t> bytes(99 * board::kSize);
  // Record i starts at i * 204, so message board 7 (i = 6) is at byte 1224.
  for (int i = 0; i < 99; ++i) first[i].EncodeTo(bytes.data() + i * board::kSize);
  platform::RecordFile file;
  file.Create(path, board::kSize);
  file.Write(bytes.data(), 99);
  file.Close();
}

}  // namespace

void MBoardM(const BoardTables& tables, const AnsiString& folder) {
  WriteBoards(tables.MesBoards.begin(), folder + pellux_files::kMessageBoards);
}

void SaveFBoardsDat(const BoardTables& tables, const AnsiString& fboards_path) {
  // Starting one past begin() skips the scratch slot.
  WriteBoards(tables.FileBoards.begin() + 1, fboards_path);
}
