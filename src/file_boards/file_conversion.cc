/*
 * Walks one board's file list and turns each record into an index entry, resolving the uploader to
 * a member on the way. Records are read in batches twice: first for the names alone, which go to
 * the index as a plan, then in full, one Write for each. Both readings must build number, name and
 * description path alike, because the index matches an entry to its plan by them.
 */
#include "file_boards/file_conversion.h"

#include <algorithm>
#include <vector>

#include "file_boards/file_index.h"
#include "orvane/files_bbs_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/short_string.h"
#include "platform/stable_folders.h"

using platform::Ansi;
using platform::CutBytes;
using platform::ZeroPad;

namespace {

constexpr int64_t kPlannedEntries = 128;  // entries whose copies are announced together

}  // namespace

void FConv(SourceData& source, BoardTables& tables, const AnsiString& file_dir, RunHost& host, int board,
           const AnsiString& folder) {
  RunStatus& status = host.Status();

  // Nothing but the conversion changes the board's folders while it runs.
  const platform::StableFolders stable;
  const AnsiString path = folder + orvane_files::FileList(board);
  if (!platform::FileExists(path)) {
    status.BoardFileMissing(BoardKind::kFiles, path);
    return;
  }
  if (!source.SrcFile.TryOpen(path)) platform::ThrowOsError(path, source.SrcFile.LastError());
  status.BoardFileOpened(BoardKind::kFiles, path);

  const int64_t count = source.SrcFile.SizeInBytes() / files_bbs::kSize;
  status.RecordsAhead(count);
  if (count == 0) {
    source.SrcFile.Close();
    return;
  }
  const AnsiString desc_prefix = folder + tables.FileBoards[board].Name + orvane_files::kDescriptionHead;
  // On every way out the index writes out what it holds and closes; an error then goes
  // on to the operator.
  const MemberFileHold members(source);
  FileBoardIndex index(tables, file_dir, folder, host, board);
  TFileInfo entry;
  for (int64_t b = 1; b <= count; ++b) {
    // True for b = 1, 129, 257 and so on; with 300 records the last batch covers 257 to 300.
    if ((b - 1) % kPlannedEntries == 0) {
      // The copies of the next entries are announced together (the journal records
      // them in one write).
      std::vector<FileBoardIndex::Planned> planned;
      for (int64_t p = b; p <= count && p < b + kPlannedEntries; ++p) {
        const auto at = static_cast<int32_t>((p - 1) * files_bbs::kSize);
        // The name is cut to 12 bytes just as entry.FileName is below; a different cut would make
        // Write discard the announced names.
        planned.push_back({static_cast<int32_t>(p), CutBytes(source.SrcReadStr(at + files_bbs::kFileName), 12),
                           desc_prefix + ZeroPad(p, 4) + orvane_files::kDescriptionTail});
      }
      index.Plan(std::move(planned));
    }
    const auto a = static_cast<int32_t>((b - 1) * files_bbs::kSize);
    entry.Number = static_cast<int32_t>(b);
    entry.FileName = CutBytes(source.SrcReadStr(a + files_bbs::kFileName), 12);
    // LoadMember fills CurMember, so it has to come before the ID is taken. When it finds no
    // member, b - 1 entries are already done, and the index is closed explicitly so that a failed
    // last write raises.
    if (!source.LoadMember(source.SrcReadInt(a + files_bbs::kUploader, 1))) {
      status.BoardStoppedAtMember(BoardKind::kFiles, board, b - 1);
      index.Close();
      source.SrcFile.Close();
      return;
    }
    entry.ID = CutBytes(source.CurMember.ID, 8);
    entry.Date = platform::StrToDateTime(source.SrcReadStr(a + files_bbs::kDate));
    // The inserted blank lengthens the text by one byte, so a 60-byte description loses its last
    // byte to the cut.
    entry.Description = CutBytes(InsertSpaceAt(source.SrcReadStr(a + files_bbs::kDescription), 35), 60);
    entry.Size = source.SrcReadInt(a + files_bbs::kFileSize, 4);
    entry.Downloads = source.SrcReadInt(a + files_bbs::kDownloads, 1);
    entry.DescPath = desc_prefix + ZeroPad(b, 4) + orvane_files::kDescriptionTail;
    status.EntryRead(entry.FileName, entry.Date, entry.ID);
    host.ProcessMessages();
    index.Write(entry);
  }
  // Close lets a failing write of the last buffered records raise; the destructor would swallow
  // it.
  index.Close();
  source.SrcFile.Close();
}

AnsiString InsertSpaceAt(const AnsiString& text, int position) {
  const size_t length = text.size();
  // The split case needs a byte before `position`; the only caller passes 35.
  if (position >= 2 && static_cast<size_t>(position) < length && platform::IsLeadByteAt(text, position))
    return text.substr(0, position - 2) + "  " + text.substr(position - 1);
  // A text shorter than the position gets its blank at the end: with position 35, a 10-byte text
  // is split at 10. A position below 1 puts the blank in front.
  const size_t at = position < 1 ? 0 : std::min(length, static_cast<size_t>(position - 1));
  return text.substr(0, at) + " " + text.substr(at);
}
