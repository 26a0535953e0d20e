/*
 * Ties each record kind to its file name and record size, and finds the kind again from a path or
 * from a format name typed as text. Both searches go through kAllKinds in order and take the first
 * match, comparing names without regard to ASCII case. BoardFileName tells them apart: a kind with
 * numbered files is tried against each board's name, the others against KindName.
 */
#include "record_readers/record_kind.h"

#include "boards/board_rec.h"
#include "boards/pellux_files.h"
#include "file_boards/files_idx_record.h"
#include "members/user_dat_record.h"
#include "messages/mes_idx_record.h"
#include "orvane/boards_cfg_record.h"
#include "orvane/fboards_cfg_record.h"
#include "orvane/files_bbs_record.h"
#include "orvane/ids_record.h"
#include "orvane/mess_record.h"
#include "orvane/orvane_files.h"

namespace record_readers {
namespace {

// Changes a to z and leaves other bytes as they are, whatever the locale.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameBlind(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

// The name of a board's file of the kind, board 0..99; an empty name for a kind of one
// file.
AnsiString BoardFileName(RecordKind kind, int board) {
  switch (kind) {
    case RecordKind::kMess:
      return orvane_files::MessageIndex(board);
    case RecordKind::kFilesBbs:
      return orvane_files::FileList(board);
    case RecordKind::kMesIdx:
      return pellux_files::MessageStoreBase(board) + pellux_files::kMessageIndexExtension;
    default:
      return {};
  }
}

}  // namespace

// For the kinds with one file per board this is a pattern with "nn" in place of the digits, not
// the name of a real file.
const char* KindName(RecordKind kind) {
  switch (kind) {
    case RecordKind::kIds:
      return orvane_files::kMembers;
    case RecordKind::kBoardsCfg:
      return orvane_files::kMessageBoardList;
    case RecordKind::kMess:
      return "MESSnn.BBS";
    case RecordKind::kFboardsCfg:
      return orvane_files::kFileBoardList;
    case RecordKind::kFilesBbs:
      return "Filesnn.BBS";
    case RecordKind::kUserDat:
      return pellux_files::kMembers;
    case RecordKind::kBoardsDat:
      return pellux_files::kMessageBoards;
    case RecordKind::kFboardsDat:
      return pellux_files::kFileBoards;
    case RecordKind::kMesIdx:
      return "MESnn.IDX";
    case RecordKind::kFilesIdx:
      return pellux_files::kFileIndex;
  }
  return "";
}

int RecordSize(RecordKind kind, bool extended_ids) {
  switch (kind) {
    case RecordKind::kIds:
      return ids::kBaseSize + (extended_ids ? ids::kExtendedExtra : 0);
    case RecordKind::kBoardsCfg:
      return boards_cfg::kSize;
    case RecordKind::kMess:
      return mess::kSize;
    case RecordKind::kFboardsCfg:
      return fboards_cfg::kSize;
    case RecordKind::kFilesBbs:
      return files_bbs::kSize;
    case RecordKind::kUserDat:
      return user::kSize;
    case RecordKind::kBoardsDat:
    case RecordKind::kFboardsDat:
      return board::kSize;
    case RecordKind::kMesIdx:
      return mes_idx::kSize;
    case RecordKind::kFilesIdx:
      return files_idx::kSize;
  }
  // Not 0, so dividing a file's length by the result stays defined even for an unknown kind.
  return 1;
}

std::optional<RecordKind> KindOfFileName(std::string_view path) {
  const size_t slash = path.find_last_of("\\/");
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  for (RecordKind kind : kAllKinds) {
    // Board 0 serves as a probe: an empty name means that the kind has a single fixed name.
    const AnsiString first = BoardFileName(kind, 0);
    if (first.empty()) {
      if (SameBlind(name, KindName(kind))) return kind;
      continue;
    }
    // A board's file: the name of board 00 with the two digits anywhere in 00..99.
    if (name.size() != first.size()) continue;
    // "mess07.bbs" is matched when board reaches 7; "MESSxx.BBS" has the right length but matches
    // no board.
    for (int board = 0; board <= 99; ++board)
      if (SameBlind(name, BoardFileName(kind, board))) return kind;
  }
  return std::nullopt;
}

// Accepts the names KindName gives, so "messnn.bbs" works here though KindOfFileName would refuse
// it, and then real file names such as "MESS07.BBS".
std::optional<RecordKind> KindOfFormat(std::string_view text) {
  for (RecordKind kind : kAllKinds)
    if (SameBlind(text, KindName(kind))) return kind;
  // KindOfFileName drops the folder, so without this test a whole path would pass as a format.
  if (text.find_first_of("\\/") != std::string_view::npos) return std::nullopt;
  return KindOfFileName(text);
}

}  // namespace record_readers
