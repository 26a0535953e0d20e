/*
 * Reduces the current disk's answers to the plain results callers use, mostly a bool that drops
 * the error number. Each call asks CurrentDisk() afresh, so no disk is held between calls. The
 * program folder is the only state kept here.
 */
#include "platform/file_services.h"

#include "platform/disk.h"
#include "platform/process.h"

namespace platform {
namespace {
AnsiString g_program_folder;
// A flag, not a test for empty text, so that an empty folder given to SetProgramFolder still
// counts as set.
bool g_program_folder_set = false;
}  // namespace

bool FileExists(const AnsiString& path) { return CurrentDisk().TypeOf(path) == PathInfo::Type::kFile; }

bool CreateDir(const AnsiString& path) { return CurrentDisk().CreateFolder(path) == 0; }

bool CopyFileNoOverwrite(const AnsiString& source, const AnsiString& target) {
  return CurrentDisk().CopyFile(source, target) == 0;
}

int CopyNewFile(const AnsiString& source, const AnsiString& target) { return CurrentDisk().CopyFile(source, target); }

void AnnounceCopies(const std::vector<std::pair<AnsiString, AnsiString>>& copies) {
  CurrentDisk().AnnounceCopies(copies);
}

bool DeleteFile(const AnsiString& path) { return CurrentDisk().DeleteFile(path) == 0; }

AnsiString ProgramFolder() {
  if (!g_program_folder_set) {
    // Looked up once; a folder set earlier skips this lookup.
    g_program_folder = ExecutableFolder();
    g_program_folder_set = true;
  }
  return g_program_folder;
}

void SetProgramFolder(const AnsiString& folder) {
  g_program_folder = folder;
  g_program_folder_set = true;
}

std::string NativePath(const AnsiString& path) { return CurrentDisk().NativePath(path); }

}  // namespace platform
