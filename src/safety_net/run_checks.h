#pragma once
// The command line's checks before anything is written: the folders given exist and are
// folders, the list file each requested step starts from lies in its folder, the filter
// texts convert as the member step converts them, the folders the run writes into take
// a new file, and the files it writes over open for writing. Each check goes through
// the current disk; the only thing one makes is a probe file, under a name nothing held,
// that it removes again (a dry run makes none).
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_string.h"
#include "platform/disk.h"

struct FolderToCheck {
  std::string option;     // "--messages", in the language of the messages
  std::string given;      // as typed (UTF-8), for the complaint
  AnsiString folder;      // as the run uses it, ending in a separator
  const char* list_file;  // the file the step needs in the folder ("BOARDS.CFG"), or nullptr
  const char* list_what;  // what that file is, for the complaint: marked N_(), shown translated
};

// One complaint line for each folder that is missing or no folder, and for each list
// file that is missing (its name is found without regard to letter case, whatever its
// access rights) or no regular file; none when all is well.
std::vector<std::string> CheckFolders(const std::vector<FolderToCheck>& folders);

// The complaint when text does not convert by the program's own text-to-integer
// (as_date false) or date-text conversion; nullopt when it does.
std::optional<std::string> CheckFilterText(const std::string& option, const AnsiString& text, bool as_date);

// Whether a new file can be made in folder (ending in a separator) now; 0, or the
// operating system's error. A real run's check makes a probe file only where nothing of
// its name is (Disk::CreateNew: no file, folder or link is opened or followed): the
// first of kProbeName, kProbeName + "-2", ... up to kProbeNames names that is free; it
// closes and deletes that file, the only one it touches. When every name is taken it
// asks the folder's access rights instead. A dry run makes nothing: it asks the
// folder's access rights (Disk::MayCreateIn).
inline constexpr char kProbeName[] = ".orvane2pellux-probe";
inline constexpr int kProbeNames = 100;
platform::OsError ProbeFolder(const AnsiString& folder, bool dry_run);

// The complaint, "<head>: cannot be written (<folder>: <reason>)", when ProbeFolder fails;
// nullopt when it does not.
std::optional<std::string> CheckWritableFolder(const std::string& head, const AnsiString& folder, bool dry_run);

// One complaint for each of paths that exists and cannot be opened for writing now (a
// read-only file; on Windows one that another program holds open); names found without
// regard to letter case.
std::vector<std::string> CheckWritableFiles(const std::vector<AnsiString>& paths);

// The files a run writes over when they exist, beside the lists it replaces whole: the
// message store of each board that BOARDS.CFG in messages makes visible, and FILES.IDX
// of each board that FBOARDS.CFG in files makes visible, read as the list steps read
// them (an empty folder text: that step does not run). mes_dir and file_dir end in a
// separator.
std::vector<AnsiString> IndexesAppendedTo(const AnsiString& mes_dir, const AnsiString& messages,
                                          const AnsiString& file_dir, const AnsiString& files);

// Whether two folder texts name one existing folder, however each is spelled (letter
// case, separators, links).
bool SameFolder(const AnsiString& a, const AnsiString& b);

// The path without its final separators. The second byte of a double-byte character (as
// in ソ) is no separator.
AnsiString WithoutFinalSeparators(const AnsiString& path);
