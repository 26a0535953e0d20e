#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/codepage.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "o2p-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  native_ = tmpl + "/";
}

TempDir::~TempDir() {
  std::error_code ec;
  // Give back write access so that read-only fixtures can be removed too.
  for (auto it = fs::recursive_directory_iterator(native_, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(native_, ec);
}

AnsiString TempDir::Ansi() const { return platform::Ansi(native_); }

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const fs::path p = PathOf(relative);
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + p.string());
}

void TempDir::Write(std::string_view relative, const std::vector<uint8_t>& bytes) const {
  Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TempDir::MakeDir(std::string_view relative) const { fs::create_directories(PathOf(relative)); }

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(PathOf(relative), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + PathOf(relative));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view relative) const { return fs::exists(PathOf(relative)); }

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(native_))
    out.push_back(fs::relative(e.path(), native_).string() + (e.is_directory() ? "/" : ""));
  std::sort(out.begin(), out.end());
  return out;
}

AnsiString Sj(std::string_view utf8) { return platform::Ansi(utf8); }

std::string Hex(std::string_view s) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}
