#pragma once
// Writes a realistic, deterministic set of the host program's data: the member file in
// <out>/home, the message boards in <out>/msg and the file boards in <out>/files.
#include <cstdint>
#include <filesystem>
#include <string>

namespace sample {

// How much to write.
struct Shape {
  int members = 0;
  int message_boards = 0;        // visible boards that hold messages
  int messages_per_board = 0;    // 0: between 6 and 18, varying by board
  int file_boards = 0;           // visible file boards that hold files
  int files_per_board = 0;       // 0: between 4 and 9, varying by board
  int max_file_size = 0;         // bytes; sizes spread evenly on a log scale from 8 bytes
  int description_percent = 75;  // live entries that have a long description
  // Adds the boards that a conversion passes over: an invisible board, a board whose
  // name begins with "#", a visible board whose message files are missing, an invisible
  // file board, a visible file board without a file list; the boards after the list's
  // last record are vacant.
  bool odd_boards = false;
};

// A few dozen members, a handful of boards, a few messages and files each.
Shape SmallShape();
// 2000 members; 99 message boards of 2000 messages; 20 file boards of 500 files up to 1 MB.
Shape LargeShape();

struct Options {
  Shape shape;
  uint64_t seed = 1;
  bool extended_ids = false;  // member records of 354 bytes instead of 345
  // Names as copies taken from old media hold them: every file and folder name in lower
  // case or capitalised ("Ids.bbs", "Mess", "file0447.bin"), never as the host program
  // wrote them. The bytes are the same as without.
  bool mixed_case = false;
  std::filesystem::path out;  // must not exist, or be an empty folder
};

// What was written.
struct Summary {
  int members = 0;
  int message_boards = 0;  // visible boards with message files
  int messages = 0;        // in those boards
  int deleted_messages = 0;
  int guest_messages = 0;
  int replies = 0;
  int64_t message_text_bytes = 0;  // the MESSnn.TXT files
  int file_boards = 0;             // visible boards with a file list
  int file_entries = 0;            // in those lists
  int deleted_entries = 0;         // file name "!"
  int missing_files = 0;           // live entries whose FILEnnnn.BIN is absent
  int missing_descriptions = 0;
  int64_t file_bytes = 0;   // the FILEnnnn.BIN files
  int64_t total_bytes = 0;  // every file written
};

// Writes the sample. Throws std::runtime_error naming the path when `out` exists and is
// not an empty folder, or when a file cannot be written; what was written stays.
Summary Generate(const Options& options);

// The summary as "name: value" lines.
std::string Describe(const Summary& summary);

}  // namespace sample
