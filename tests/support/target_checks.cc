#include "support/target_checks.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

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
    if (name == "User.dat" && size % 608 != 0) problems.push_back("partial member record: " + path);
    if ((name == "Boards.Dat" || name == "FBoards.Dat") && size != 0 && size != 99 * 204)
      problems.push_back("board file of " + std::to_string(size) + " bytes: " + path);
    if (name == "FILES.IDX" && size % 112 != 0) problems.push_back("partial file index record: " + path);
    if (name.size() == 9 && name.rfind("MES", 0) == 0 && name.substr(5) == ".IDX") {
      if (size % 112 != 0) problems.push_back("partial message record: " + path);
      const fs::path txt = fs::path(e.path()).replace_extension(".TXT");
      const uintmax_t text_size = fs::exists(txt) ? fs::file_size(txt) : 0;
      std::ifstream in(e.path(), std::ios::binary);
      std::string rec(112, '\0');
      for (int k = 0; in.read(rec.data(), 112); ++k) {
        const auto* b = reinterpret_cast<const uint8_t*>(rec.data());
        const uint32_t offset = platform::LoadLe32(b + 96), length = platform::LoadLe32(b + 100);
        // A block is at least "#" + six digits + CR LF.
        if (uintmax_t{offset} + length > text_size || length < 9)
          problems.push_back("message record " + std::to_string(k) + " outside its text: " + path);
      }
    }
  }
  return problems;
}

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
