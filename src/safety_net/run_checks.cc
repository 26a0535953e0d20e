/*
 * Checks folders, filter texts and write access ahead of a run and returns the complaints as text.
 * CheckWritableFolder words what ProbeFolder finds, and IndexesAppendedTo reads the two source
 * lists to work out paths that CheckWritableFiles can then try to open. WithoutFinalSeparators
 * trims folder texts for Stat, for messages and for comparison. Where a file name is appended to a
 * folder text, that text must already end in a separator.
 */
#include "safety_net/run_checks.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include "boards/pellux_files.h"
#include "file_boards/file_board_list.h"
#include "file_boards/file_names.h"
#include "messages/board_list.h"
#include "orvane/boards_cfg_record.h"
#include "orvane/fboards_cfg_record.h"
#include "orvane/orvane_files.h"
#include "orvane/source_data.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/disk.h"
#include "platform/errors.h"
#include "platform/message_format.h"
#include "platform/short_string.h"
#include "platform/translate.h"

using platform::Format;
using platform::PathInfo;

AnsiString WithoutFinalSeparators(const AnsiString& path) {
  // end is the position after the last character that is no separator. The scan goes forward
  // because a double-byte character's second byte can be told only by its lead byte: "A\B\\" gives
  // end 3 and so "A\B", while the bytes 83 5C 5C keep their first two. A path of separators alone
  // leaves end at 0 and is returned whole, so a root stays a root.
  size_t end = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    if (platform::InLeadRange(static_cast<uint8_t>(path[i])) && i + 1 < path.size()) {
      end = ++i + 1;
    } else if (path[i] != '\\' && path[i] != '/') {
      end = i + 1;
    }
  }
  return end == 0 ? path : path.substr(0, end);
}

std::vector<std::string> CheckFolders(const std::vector<FolderToCheck>& folders) {
  std::vector<std::string> complaints;
  for (const FolderToCheck& f : folders) {
    const PathInfo folder = platform::CurrentDisk().Stat(WithoutFinalSeparators(f.folder));
    if (folder.type == PathInfo::Type::kNone) {
      complaints.push_back(Format(_("%s %s: no such folder"), f.option, f.given));
      continue;
    }
    if (folder.type != PathInfo::Type::kFolder) {
      complaints.push_back(Format(_("%s %s: not a folder"), f.option, f.given));
      continue;
    }
    if (!f.list_file) continue;
    const PathInfo list = platform::CurrentDisk().Stat(f.folder + f.list_file);
    if (list.type == PathInfo::Type::kNone)
      complaints.push_back(
          Format(_("%s %s: no %s in this folder (expected %s there)"), f.option, f.given, f.list_file, _(f.list_what)));
    else if (list.type != PathInfo::Type::kFile)
      complaints.push_back(Format(_("%s %s: %s in this folder is not a regular file (expected %s)"), f.option, f.given,
                                  f.list_file, _(f.list_what)));
  }
  return complaints;
}

std::optional<std::string> CheckFilterText(const std::string& option, const AnsiString& text, bool as_date) {
  // The converted value is dropped; what counts is whether the conversion raises ConvertError,
  // whose message goes into the complaint.
  try {
    if (as_date)
      platform::StrToDateTime(text);
    else
      platform::StrToInt(text);
    return std::nullopt;
  } catch (const platform::ConvertError& e) {
    return Format(as_date ? _("%s '%s': expected a date such as 1999/01/01 or \"1999/01/01 00:00:00\" (%s)")
                          : _("%s '%s': expected a whole number such as 3 (%s)"),
                  option, platform::Cp932ToUtf8(text), platform::Cp932ToUtf8(e.Message()));
  }
}

namespace {

std::string OsText(const AnsiString& path, platform::OsError err) {
  return platform::Cp932ToUtf8(platform::OsErrorText(path, err));
}

}  // namespace

platform::OsError ProbeFolder(const AnsiString& folder, bool dry_run) {
  platform::Disk& disk = platform::CurrentDisk();
  if (dry_run) return disk.MayCreateIn(folder);
  for (int n = 1; n <= kProbeNames; ++n) {
    // A name that is taken (the operator's file, a link, a probe a killed process left)
    // is left as it is; the next number is tried.
    const AnsiString probe = folder + kProbeName + (n == 1 ? std::string() : "-" + std::to_string(n));
    std::unique_ptr<platform::DiskFile> file;
    platform::OsError err = disk.CreateNew(probe, &file);
    // Just a taken name leads on to the next number; another error ends the search at once and is
    // the result.
    if (err != 0 && platform::KindOf(err) == platform::ErrorKind::kExists) continue;
    if (!err) {
      // The file is closed before it is deleted, since Windows may refuse to delete an open one.
      // Deletion is tried even after a failed close, and then the close's error is the one kept.
      err = file->Close();
      const platform::OsError removed = disk.DeleteFile(probe);
      if (!err) err = removed;
    }
    return err;
  }
  return disk.MayCreateIn(folder);
}

std::optional<std::string> CheckWritableFolder(const std::string& head, const AnsiString& folder, bool dry_run) {
  const platform::OsError err = ProbeFolder(folder, dry_run);
  if (!err) return std::nullopt;
  return Format(_("%s: cannot be written (%s)"), head, OsText(WithoutFinalSeparators(folder), err));
}

std::vector<std::string> CheckWritableFiles(const std::vector<AnsiString>& paths) {
  std::vector<std::string> complaints;
  platform::Disk& disk = platform::CurrentDisk();
  for (const AnsiString& path : paths) {
    // A file that is not there yet is no complaint, which lets IndexesAppendedTo name files
    // without testing that they exist.
    if (disk.Stat(path).type == PathInfo::Type::kNone) continue;
    std::unique_ptr<platform::DiskFile> file;
    int64_t size = 0;
    if (const platform::OsError err = disk.Open(path, platform::OpenMode::kReadWrite, &file, &size)) {
      complaints.push_back(Format(_("%s: the run writes to it, but it cannot be opened for writing (%s)"),
                                  platform::Cp932ToUtf8(path), OsText(path, err)));
      continue;
    }
    file->Close();
  }
  return complaints;
}

std::vector<AnsiString> IndexesAppendedTo(const AnsiString& mes_dir, const AnsiString& messages,
                                          const AnsiString& file_dir, const AnsiString& files) {
  std::vector<AnsiString> paths;
  SourceData source;
  // A list that cannot be read here is the run's to meet and report.
  try {
    // As MESBLconv reads BOARDS.CFG: boards 1 to 99, visible by their levels and name.
    if (!messages.empty() && source.SrcFile.TryOpen(messages + orvane_files::kMessageBoardList)) {
      // Board n takes part when its record, at n * kSize, at least begins inside the file. Record
      // 0 is passed over, and a last record cut short still counts: 3 * kSize bytes give boards 1
      // and 2, one byte more gives board 3 too.
      for (int n = 1; n <= boards_cfg::kBoards && source.SrcFile.SizeInBytes() > int64_t{n} * boards_cfg::kSize; ++n) {
        const int32_t b = n * boards_cfg::kSize;
        const AnsiString name = platform::CutBytes(source.SrcReadStr(b + boards_cfg::kName), 8);
        if (!MessageBoardVisible(source.SrcReadInt(b + boards_cfg::kReadLevel, 1),
                                 source.SrcReadInt(b + boards_cfg::kWriteLevel, 1), name))
          continue;
        const AnsiString base = mes_dir + pellux_files::MessageStoreBase(n);
        paths.push_back(base + pellux_files::kMessageIndexExtension);
        paths.push_back(base + pellux_files::kMessageTextExtension);
      }
      source.SrcFile.Close();
    }
    // As FbsRead reads FBOARDS.CFG: records 1 to 99, visible by their levels, with a
    // folder name that can be used.
    if (!files.empty() && source.SrcFile.TryOpen(files + orvane_files::kFileBoardList)) {
      // Here the division counts whole records alone, so 3 * kSize + 1 bytes give 3, and the loop
      // visits records 1 and 2.
      const int64_t records =
          std::min<int64_t>(source.SrcFile.SizeInBytes() / fboards_cfg::kSize, fboards_cfg::kMaxRecords);
      for (int j = 1; j < records; ++j) {
        const int32_t r = j * fboards_cfg::kSize;
        const bool visible = FileBoardVisible(source.SrcReadInt(r + fboards_cfg::kReadLevel, 1),
                                              source.SrcReadInt(r + fboards_cfg::kWriteLevel, 1));
        const AnsiString name = BoardFolderName(source.SrcReadStr(r + fboards_cfg::kPath));
        if (visible && !IsUnusableBoardName(name)) paths.push_back(file_dir + name + "\\" + pellux_files::kFileIndex);
      }
      source.SrcFile.Close();
    }
  } catch (const platform::Error&) {
  }
  // After an error the paths gathered so far are returned. Both lists share one try block, so an
  // error raised while reading BOARDS.CFG also ends the search before FBOARDS.CFG.
  return paths;
}

bool SameFolder(const AnsiString& a, const AnsiString& b) {
  platform::Disk& disk = platform::CurrentDisk();
  const std::string na = disk.NativePath(WithoutFinalSeparators(a));
  const std::string nb = disk.NativePath(WithoutFinalSeparators(b));
  // equivalent asks the file system whether both paths lead to the same folder, so links and
  // spelling do not matter. Given ec, it reports a missing path there instead of throwing, and
  // that counts as not the same. Building the paths from u8string has the names taken as UTF-8 on
  // Windows too.
  std::error_code ec;
  const bool same = std::filesystem::equivalent(std::filesystem::path(std::u8string(na.begin(), na.end())),
                                                std::filesystem::path(std::u8string(nb.begin(), nb.end())), ec);
  return !ec && same;
}
