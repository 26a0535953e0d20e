/*
 * Checks a converted folder from the outside, by file sizes and by the offsets in message index
 * records, and takes snapshots of whole trees. Problems are gathered as text lines and the walk
 * goes on after each, so one call reports them all.
 */
#include "support/target_checks.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "boards/board_rec.h"
#include "boards/pellux_files.h"
#include "file_boards/files_idx_record.h"
#include "members/user_dat_record.h"
#include "messages/mes_idx_record.h"
#include "platform/little_endian.h"

namespace fs = std::filesystem;

std::vector<std::string> TargetProblems(const std::string& target_native) {
  std::vector<std::string> problems;
  if (!fs::exists(target_native)) return problems;
  for (const auto& e : fs::recursive_directory_iterator(target_native)) {
    if (!e.is_regular_file()) continue;
    const std::string path = e.path().string();
    const std::string name = e.path().filename().string();
    const uintmax_t size = fs::file_size(e.path());
    if (name == pellux_files::kMembers && size % user::kSize != 0) problems.push_back("partial member record: " + path);
    // A board file is either empty or exactly 99 records long; any other multiple of the record
    // size is a problem too.
    if ((name == pellux_files::kMessageBoards || name == pellux_files::kFileBoards) && size != 0 &&
        size != 99 * board::kSize)
      problems.push_back("board file of " + std::to_string(size) + " bytes: " + path);
    if (name == pellux_files::kFileIndex && size % files_idx::kSize != 0)
      problems.push_back("partial file index record: " + path);
    const std::string store = pellux_files::MessageStoreBase(1);  // "MES01": "MES" and two digits
    // Accepts names of the store's length plus a four-character extension that start with "MES";
    // the two characters after it are not checked to be digits.
    if (name.size() == store.size() + 4 && name.rfind(store.substr(0, 3), 0) == 0 &&
        name.substr(store.size()) == pellux_files::kMessageIndexExtension) {
      if (size % mes_idx::kSize != 0) problems.push_back("partial message record: " + path);
      const fs::path txt = fs::path(e.path()).replace_extension(pellux_files::kMessageTextExtension);
      // A missing text file counts as empty, so every record of its index is then reported.
      const uintmax_t text_size = fs::exists(txt) ? fs::file_size(txt) : 0;
      std::ifstream in(e.path(), std::ios::binary);
      std::string rec(mes_idx::kSize, '\0');
      // A short read ends the loop, so a trailing partial record is reported once, by the size
      // check above, and not decoded.
      for (int k = 0; in.read(rec.data(), mes_idx::kSize); ++k) {
        const auto* b = reinterpret_cast<const uint8_t*>(rec.data());
        const uint32_t offset = platform::LoadLe32(b + mes_idx::kTextOffset);
        // Both are 32 bits wide; the sum below is made in uintmax_t, since offset 0xFFFFFFFF plus
        // length 9 would otherwise wrap to 8 and pass.
        const uint32_t length = platform::LoadLe32(b + mes_idx::kTextLength);
        // A block is at least "#" + six digits + CR LF.
        if (uintmax_t{offset} + length > text_size || length < 9)
          problems.push_back("message record " + std::to_string(k) + " outside its text: " + path);
      }
    }
  }
  return problems;
}

// The map is sorted by path, so two snapshots compare equal whatever order the directories were
// walked in.
std::map<std::string, std::string> TreeSnapshot(const std::string& root_native) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(root_native)) {
    const std::string rel = fs::relative(e.path(), root_native).generic_string();
    if (e.is_directory()) {
      out[rel + "/"] = "";
      continue;
    }
    std::ifstream in(e.path(), std::ios::binary);
    out[rel].assign(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}
