#pragma once
// What an undo or a forget could not use or put back, as a typed result: the file it
// concerns, why, and the numbers the reason names. The words for people are made from
// it above this layer (safety_net/journal_text.h), in the operator's language.
#include <cstdint>
#include <utility>

#include "platform/ansi_string.h"
#include "platform/disk.h"

namespace platform {

struct JournalProblem {
  enum class Reason {
    // A piece of the journal (path: the journal's records, a copy-N or old-bytes).
    kDamagedRecord,        // the record at byte `at` of the records is damaged
    kFirstRecordsDamaged,  // the records' first records (their format) are damaged
    kFirstRecordsMissing,  // the records that say whose they are are damaged or missing
    kCopyDamaged,          // the copy holds `count` bytes and its checksum does not match
    kCopyMissing,          // the copy of `other` is missing
    kOldBytesMissing,      // the file of old bytes is missing
    kOldBytesCutShort,     // the old bytes of `other` at its offset `at` are not all there
    kOldBytesDamaged,      // the old bytes of `other` at its offset `at` are damaged
    kRecordsMissing,       // the records are missing or empty, and the run folder holds saved pieces
    kPieceUnnamed,         // a saved copy that no record names (the records were cut)
    // A file or folder the records name (path: as recorded, absolute).
    kOutside,                 // it lies outside the target `other` and the run's note files, holds a
                              // "." or ".." name, or leads there through a link
    kOutsideLeftAlone,        // (forced) it lies outside the target and was left as it is
    kGone,                    // it is gone since the run
    kSizeChanged,             // its size changed since the run, from `was` to `now` bytes
    kModified,                // it was modified since the run
    kCopyNotPutBack,          // (forced) not put back: its copy is damaged or missing
    kBytesNotPutBackDamaged,  // (forced) `count` bytes at `at` not put back: their saved copy is damaged
    kBytesNotPutBackShorter,  // (forced) `count` bytes at `at` not put back: the file is shorter now
    kGoneNotRecreated,        // (forced) gone, and its bytes before the run are not all in the journal
    kShorter,                 // (forced) `count` bytes shorter than before the run, not padded
    kOsError,                 // the operating system's error `os_error` on it (stays last)
  };
  AnsiString path;  // code page 932, as everywhere
  Reason reason = Reason::kOsError;
  int64_t at = 0;     // a byte: of the records, or an offset in a file
  int64_t count = 0;  // a number of bytes
  int64_t was = 0;    // kSizeChanged: the size the run left
  int64_t now = 0;    // kSizeChanged: the size now
  AnsiString other;   // the second path the reason names (the target, the file copied)
  OsError os_error = 0;

  bool operator==(const JournalProblem&) const = default;

  // Made as JournalProblem::Of(path, reason).At(100).Count(6), each setter a copy.
  static JournalProblem Of(AnsiString path, Reason reason) {
    JournalProblem problem;
    problem.path = std::move(path);
    problem.reason = reason;
    return problem;
  }
  JournalProblem At(int64_t byte) const { return With(&JournalProblem::at, byte); }
  JournalProblem Count(int64_t bytes) const { return With(&JournalProblem::count, bytes); }
  JournalProblem Sizes(int64_t before, int64_t after) const {
    return With(&JournalProblem::was, before).With(&JournalProblem::now, after);
  }
  JournalProblem Other(AnsiString path) const { return With(&JournalProblem::other, std::move(path)); }
  JournalProblem Error(OsError err) const { return With(&JournalProblem::os_error, err); }

 private:
  template <class T>
  JournalProblem With(T JournalProblem::*field, T value) const {
    JournalProblem copy = *this;
    copy.*field = std::move(value);
    return copy;
  }
};

}  // namespace platform
