#pragma once
// The journal that makes a run undoable, as it lies on the disk (journal_disk.h states
// its rules). Each run into a target folder keeps one folder below the target's
// ".orvane2pellux\", named by a sequence number that orders the runs and the local
// start time ("000003-20261217-065000"), holding:
//   journal    the records, one a line, each written before the change it guards
//   old-bytes  bytes that the run overwrote inside files that existed before it
//   copy-<n>   whole copies of files that the run replaced or deleted
//   reserve    room kept on the disk for the undo, which deletes it first
//   log.txt    the run's full log, as the operator read it (written by the front end)
//   report.json  the run's report (written by the front end at the run's end)
// A run folder whose name ends in "-undone" is one whose undo has completed; what is
// left of it is deleted by the next command. The names of these folders are made and
// read by the functions below, and nowhere else.
//
// A record is a line: a kind word, the kind's numbers (decimal), for most kinds one or
// two texts, each written as its byte count, ":" and its bytes (a path may hold any
// byte), and last the record's CRC-32C (crc32c.h) in 8 hex digits over everything
// before it on the line. Paths are absolute, as the run resolved them when it started.
//   format 2                      the first record: the journal's format
//   run ID                        the run's identity, unique to it
//   target P                      the target folder's canonical path (Disk::CanonicalPath)
//   notes P                       the canonical folder of the note files
//   source STEP P                 a step the run takes and the source folder it reads
//   created-file P                P did not exist; the run creates it (undo: delete)
//   created-copy P S              P did not exist; the run copies S to it (undo: delete)
//   kept P                        P was there after all or the copy failed: not the run's
//   created-folder P              folder P did not exist (undo: remove it when empty)
//   length N MODE TIME P          P held N bytes, had that mode and modification time;
//                                 the run appends or writes in it (undo: cut back to N)
//   old-bytes OFF COUNT AT CRC P  COUNT bytes of P at OFF, kept at AT in old-bytes
//   copy N SIZE CRC MODE TIME P   P as it was, kept whole in copy-N (undo: rename back)
//   removed-folder P              folder P existed (undo: create it)
//   left SIZE TIME P              P as the run left it, written at the run's end
//   step NAME                     a step of the run ended
//   end OUTCOME                   the run ended: finished, failed or interrupted
//   undo                          an undo of this run began
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ansi_string.h"

namespace platform::journal {

inline constexpr char kRootName[] = ".orvane2pellux";
inline constexpr char kEntriesName[] = "journal";
inline constexpr char kOldBytesName[] = "old-bytes";
inline constexpr char kCopyPrefix[] = "copy-";
inline constexpr char kReserveName[] = "reserve";
// The run's full log (UTF-8) and its report (JSON), kept beside its records.
inline constexpr char kLogName[] = "log.txt";
inline constexpr char kReportName[] = "report.json";
inline constexpr char kUndoneSuffix[] = "-undone";
inline constexpr int64_t kFormat = 2;
// A file of this size takes a block of the file system, all an undo's own records need.
inline constexpr int64_t kReserveBytes = 1024;

// The journal's folder for a target folder text: target + kRootName, no separator after
// it (the folder text is glued on as the run's own files are).
AnsiString JournalRoot(const AnsiString& target);
// The folder of the run named `name` in that journal: JournalRoot + "\" + name, no
// separator after it.
AnsiString RunFolderPath(const AnsiString& target, const AnsiString& name);

// What a run folder's name says: "000003-20261217-065000", and with kUndoneSuffix once
// its undo has completed.
struct RunName {
  int64_t sequence = 0;                                                // from 1
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // the local start
  bool undone = false;
};
// The run folder's name for a sequence number and a local start time.
AnsiString RunFolderName(int64_t sequence, int year, int month, int day, int hour, int minute, int second);
// The same from its parts, kUndoneSuffix added when `undone`.
AnsiString RunFolderName(const RunName& name);
// The parts of a run folder's name, with or without kUndoneSuffix; nullopt when the name
// is not one (a sequence of 0 is none).
std::optional<RunName> ParseRunFolderName(std::string_view name);
// The sequence number of a run folder's name without kUndoneSuffix; 0 when the name is
// not one.
int64_t SequenceOf(std::string_view name);
// The start time of a run folder's name: "2026-12-17 06:50:00".
std::string StartText(const RunName& name);
// The name of the whole copy numbered `number` in a run's folder: "copy-3".
AnsiString CopyName(int64_t number);

enum class Kind {
  kFormat,
  kRun,
  kTarget,
  kNotes,
  kSource,
  kCreatedFile,
  kCreatedCopy,
  kKept,
  kCreatedFolder,
  kLength,
  kOldBytes,
  kCopy,
  kRemovedFolder,
  kLeft,
  kStep,
  kEnd,
  kUndo,
};

// The numbers of each kind of record that carries numbers, by name: the record holds
// them in this order, and kNumbers of them.
namespace format_record {
enum : int { kVersion, kNumbers };
}
namespace length_record {
enum : int { kLength, kMode, kTime, kNumbers };
}
namespace old_bytes_record {
enum : int { kOffset, kCount, kAt, kCrc, kNumbers };
}
namespace copy_record {
enum : int { kNumber, kSize, kCrc, kMode, kTime, kNumbers };
}
namespace left_record {
enum : int { kSize, kTime, kNumbers };
}

// Each kind of record: its word, how many numbers and texts it holds, and whether its
// (first) text is a path of the target or the notes folder, which an undo touches.
struct KindInfo {
  Kind kind;
  const char* word;
  int numbers;
  int texts;
  bool path;
};
inline constexpr KindInfo kKinds[] = {
    {Kind::kFormat, "format", format_record::kNumbers, 0, false},
    {Kind::kRun, "run", 0, 1, false},
    {Kind::kTarget, "target", 0, 1, false},
    {Kind::kNotes, "notes", 0, 1, false},
    {Kind::kSource, "source", 0, 2, false},
    {Kind::kCreatedFile, "created-file", 0, 1, true},
    {Kind::kCreatedCopy, "created-copy", 0, 2, true},
    {Kind::kKept, "kept", 0, 1, true},
    {Kind::kCreatedFolder, "created-folder", 0, 1, true},
    {Kind::kLength, "length", length_record::kNumbers, 1, true},
    {Kind::kOldBytes, "old-bytes", old_bytes_record::kNumbers, 1, true},
    {Kind::kCopy, "copy", copy_record::kNumbers, 1, true},
    {Kind::kRemovedFolder, "removed-folder", 0, 1, true},
    {Kind::kLeft, "left", left_record::kNumbers, 1, true},
    {Kind::kStep, "step", 0, 1, false},
    {Kind::kEnd, "end", 0, 1, false},
    {Kind::kUndo, "undo", 0, 0, false},
};
const KindInfo& InfoOf(Kind kind);
// Whether a record of this kind names a file or folder of the target or the notes.
inline bool CarriesPath(Kind kind) { return InfoOf(kind).path; }

struct Entry {
  Kind kind = Kind::kUndo;
  std::vector<int64_t> numbers = {};  // as many as the kind takes, in the order of its *_record
  AnsiString text = {};               // a path, a step's name, an outcome or an identity
  AnsiString source = {};             // created-copy: the file copied; source: the folder
};

// How a run ended, as its end record says; kNone when it has none (it was killed).
enum class Outcome { kNone, kFinished, kFailed, kInterrupted };
const char* OutcomeWord(Outcome outcome);

// The line of a record, its checksum and "\n" included.
std::string EncodeEntry(const Entry& entry);
// The same line appended to `out`, from the record's parts: `numbers` holds as many as
// the kind takes (raises std::out_of_range when fewer), in the order of its *_record.
void AppendEntry(std::string& out, Kind kind, std::span<const int64_t> numbers, std::string_view text,
                 std::string_view source = {});
void AppendEntry(std::string& out, Kind kind, std::initializer_list<int64_t> numbers, std::string_view text,
                 std::string_view source = {});

// What the bytes of a journal hold.
struct Decoded {
  std::vector<Entry> entries;    // every record whose checksum holds, in order
  std::vector<int64_t> offsets;  // where each of them starts
  std::vector<int64_t> damaged;  // offsets of bad records that good ones follow
  int64_t torn_at = -1;          // the offset of a bad record nothing good follows
  int64_t format = 0;            // of the first record; 1: lines of the earlier format
};
Decoded DecodeEntries(std::string_view bytes);

}  // namespace platform::journal
