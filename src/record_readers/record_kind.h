#pragma once
// The record files of both formats, and a file's kind told from its name.
#include <optional>
#include <string_view>

namespace record_readers {

enum class RecordKind {
  // ORVANE.
  kIds,         // IDS.BBS
  kBoardsCfg,   // BOARDS.CFG
  kMess,        // MESSnn.BBS
  kFboardsCfg,  // FBOARDS.CFG
  kFilesBbs,    // Filesnn.BBS
  // PELLUX.
  kUserDat,     // User.dat
  kBoardsDat,   // Boards.Dat
  kFboardsDat,  // FBoards.Dat
  kMesIdx,      // MESnn.IDX
  kFilesIdx,    // FILES.IDX
};

inline constexpr RecordKind kAllKinds[] = {RecordKind::kIds,        RecordKind::kBoardsCfg,  RecordKind::kMess,
                                           RecordKind::kFboardsCfg, RecordKind::kFilesBbs,   RecordKind::kUserDat,
                                           RecordKind::kBoardsDat,  RecordKind::kFboardsDat, RecordKind::kMesIdx,
                                           RecordKind::kFilesIdx};

// The kind's file name as the programs spell it, "nn" standing for a board's two digits:
// "IDS.BBS", "MESSnn.BBS", "User.dat", "MESnn.IDX".
const char* KindName(RecordKind kind);

// The record's size in bytes; IDS.BBS's is the longer one with extended_ids.
int RecordSize(RecordKind kind, bool extended_ids);

// The kind whose file name `name` is (the last name of a path; "\" and "/" separate),
// without regard to ASCII letter case, nn being any two digits: "mess07.bbs" is
// kMess. nullopt for any other name.
std::optional<RecordKind> KindOfFileName(std::string_view path);

// The kind that a --format text names: a file name as KindOfFileName takes it, or the
// kind's name with "nn" itself ("MESSnn.BBS"), case-blind. nullopt for anything else.
std::optional<RecordKind> KindOfFormat(std::string_view text);

}  // namespace record_readers
