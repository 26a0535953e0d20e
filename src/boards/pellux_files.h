#pragma once
// The names of the files and folders the converter writes in PELLUX's folder (the
// target): every place that writes, checks or reports one builds its name here.
// Folders end in "\", the separator the program builds paths with.
#include "platform/ansi_string.h"

namespace pellux_files {

// The member list, the message board list and the file board list, replaced whole.
inline constexpr char kMembers[] = "User.dat";
inline constexpr char kMessageBoards[] = "Boards.Dat";
inline constexpr char kFileBoards[] = "FBoards.Dat";

// The message store's folder; in it each board's index and text: "MES07.IDX",
// "MES07.TXT" (MessageStoreBase gives "MES07", the two files add their extensions).
inline constexpr char kMessageFolder[] = "MES\\";
AnsiString MessageStoreBase(int board);
inline constexpr char kMessageIndexExtension[] = ".IDX";
inline constexpr char kMessageTextExtension[] = ".TXT";

// The file boards' folder; in it one folder a board (named by the board list), each
// holding the board's entry index and its copied files, and the folder for uploads.
inline constexpr char kFileFolder[] = "File\\";
inline constexpr char kFileIndex[] = "FILES.IDX";
inline constexpr char kUploadFolder[] = "upload";
// A copied description, beside its file: the file's name and this.
inline constexpr char kDescriptionExtension[] = ".TXT";

}  // namespace pellux_files
