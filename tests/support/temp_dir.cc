/*
 * Makes a randomly named folder, does file work below it and removes it at the end. Relative names
 * are joined to native_ by PathOf and turned into filesystem paths by U8, so native_ must keep its
 * final "/". File operations throw on failure, while the destructor ignores errors.
 */
#include "support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

// Paths are UTF-8 here on every system (a narrow path on Windows would be read in the
// system's code page).
fs::path U8(std::string_view utf8) { return fs::path(std::u8string(utf8.begin(), utf8.end())); }
// The generic form has "/" between names on Windows too, as the callers' relative paths do.
std::string FromU8(const fs::path& p) {
  const std::u8string s = p.generic_u8string();
  return std::string(s.begin(), s.end());
}

}  // namespace

TempDir::TempDir() {
  std::random_device seed;
  std::mt19937_64 rng(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path p = base / ("o2p-" + std::to_string(rng() % 1000000000));
    std::error_code ec;
    // False without an error when the folder already exists, so a folder made by another process
    // is never taken over; the next attempt draws a new number.
    if (fs::create_directory(p, ec)) {
      native_ = FromU8(p) + "/";
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}

TempDir::~TempDir() {
  // The error_code overloads report failure here instead of throwing, which a destructor must not
  // do.
  std::error_code ec;
  // Give back write access so that read-only fixtures can be removed too.
  for (auto it = fs::recursive_directory_iterator(U8(native_), ec); !ec && it != fs::recursive_directory_iterator();
       ++it)
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(U8(native_), ec);
}

AnsiString TempDir::Ansi() const { return platform::Ansi(native_); }

void TempDir::Write(std::string_view relative, std::string_view bytes) const {
  const fs::path p = U8(PathOf(relative));
  // Parent folders are made on the way, so a test can write "a/b/c.txt" without calling MakeDir
  // first.
  fs::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + PathOf(relative));
}

void TempDir::Write(std::string_view relative, const std::vector<uint8_t>& bytes) const {
  Write(relative, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

void TempDir::MakeDir(std::string_view relative) const { fs::create_directories(U8(PathOf(relative))); }

void TempDir::SetReadOnly(std::string_view relative, bool read_only) const {
  SetReadOnlyFile(PathOf(relative), read_only);
}

std::string TempDir::Read(std::string_view relative) const {
  std::ifstream in(U8(PathOf(relative)), std::ios::binary);
  // Tested before the copy: an empty file opens well and gives an empty string, while a missing
  // one throws.
  if (!in) throw std::runtime_error("cannot read " + PathOf(relative));
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool TempDir::Exists(std::string_view relative) const { return fs::exists(U8(PathOf(relative))); }

std::vector<std::string> TempDir::List() const {
  std::vector<std::string> out;
  for (const auto& e : fs::recursive_directory_iterator(U8(native_)))
    out.push_back(FromU8(fs::relative(e.path(), U8(native_))) + (e.is_directory() ? "/" : ""));
  // Directory iteration has no fixed order; sorting lets tests compare against a literal list.
  std::sort(out.begin(), out.end());
  return out;
}

void SetReadOnlyFile(const std::string& native, bool read_only) {
  // Clearing every write bit is what the POSIX disk takes for read-only; on Windows the
  // library sets the read-only attribute instead.
  constexpr auto kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
  // Making a file writable gives back the owner's bit alone: mode 0664 becomes 0444, then 0644.
  fs::permissions(U8(native), read_only ? kWrite : fs::perms::owner_write,
                  read_only ? fs::perm_options::remove : fs::perm_options::add);
}

AnsiString Sj(std::string_view utf8) { return platform::Ansi(utf8); }

std::string Hex(std::string_view s) {
  static const char* kDigits = "0123456789ABCDEF";
  std::string out;
  // unsigned char keeps bytes from 0x80 up positive, so the shift gives an index of 0 to 15: 0x8C
  // becomes "8C".
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}
