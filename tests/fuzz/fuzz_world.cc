/*
 * Gives the fuzz targets a temporary folder tree with home, src and target in it, checks on that
 * tree, and a splitter for the input bytes. A run calls Reset, writes its files, takes a Snapshot,
 * runs the code and hands the snapshot to CheckAfter. The world is a single static object, so its
 * root and clock last as long as the process and Reset alone separates one input from the next.
 */
#include "fuzz_world.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "orvane/ids_record.h"
#include "platform/codepage.h"
#include "platform/datetime.h"
#include "platform/file_services.h"
#include "platform/little_endian.h"
#include "platform/process.h"
#include "platform/short_string.h"
#include "support/target_checks.h"

namespace fs = std::filesystem;

// The abort makes the fuzzer stop and keep the current input as a crash.
void FuzzFail(const std::string& what) {
  std::fprintf(stderr, "FUZZ FINDING: %s\n", what.c_str());
  std::abort();
}

FuzzWorld& FuzzWorld::Get() {
  static FuzzWorld world;
  return world;
}

FuzzWorld::FuzzWorld() {
  std::string tmpl = (fs::temp_directory_path() / "o2p-fuzz-XXXXXX").string();
  // mkdtemp writes the final name over the X characters, so it needs a writable string.
  if (!mkdtemp(tmpl.data())) FuzzFail("mkdtemp");
  root_ = tmpl + "/";
  home_ = root_ + "home/";
  src_ = root_ + "src/";
  target_ = root_ + "target/";
  platform::PrepareProcess();
  // Static, because the clock is passed by address and must outlive the constructor.
  static const platform::TDateTime kNow = 46000.5;  // a fixed clock: runs repeat exactly
  platform::SetNowForTesting(&kNow);
}

AnsiString FuzzWorld::Ansi(const std::string& native) { return platform::Ansi(native); }

void FuzzWorld::Reset() {
  std::error_code ec;
  // Owner rights are restored first, since entries cannot be deleted from a folder that lacks
  // write permission.
  for (auto it = fs::recursive_directory_iterator(root_, ec); !ec && it != fs::recursive_directory_iterator(); ++it)
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // Empties the root but keeps it, as its name was fixed in the constructor.
  for (const auto& e : fs::directory_iterator(root_)) fs::remove_all(e.path());
  fs::create_directories(home_);
  fs::create_directories(src_);
  fs::create_directories(target_);
  platform::SetProgramFolder(Home());
}

void FuzzWorld::Write(const std::string& native, std::string_view bytes) const {
  fs::create_directories(fs::path(native).parent_path());
  std::ofstream out(native, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, std::string> FuzzWorld::Snapshot() const { return TreeSnapshot(root_); }

void FuzzWorld::CheckAfter(const std::map<std::string, std::string>& before) const {
  const auto after = Snapshot();
  for (const auto& [path, bytes] : before) {
    // The rfind call with position 0 tests for a prefix, so only files under src are compared.
    if (path.rfind("src/", 0) != 0) continue;
    auto it = after.find(path);
    if (it == after.end()) FuzzFail("source removed: " + path);
    if (it->second != bytes) FuzzFail("source changed: " + path);
  }
  for (const auto& [path, bytes] : after) {
    if (before.count(path)) continue;
    // New paths may appear only under home and target.
    if (path.rfind("home/", 0) != 0 && path.rfind("target/", 0) != 0) FuzzFail("written outside: " + path);
  }
}

void FuzzWorld::CheckTargetStores() const {
  const auto problems = TargetProblems(target_);
  if (!problems.empty()) FuzzFail(problems.front());
}

void FuzzWorld::WriteMembers(int members) const {
  std::string ids(ids::kBaseSize * members, '\0');
  for (int i = 0; i < members; ++i) {
    auto* r = reinterpret_cast<uint8_t*>(ids.data()) + ids::kBaseSize * i;
    const std::string id = "MEM" + std::to_string(i);
    platform::PutShortString(r + 0, 9, id);
    // The date goes in the high half and the time in the low half, with years counted from 1980:
    // 19 gives 1999, and the whole is 0x26216000.
    const uint32_t dos = (uint32_t{19} << 9 | 1 << 5 | 1) << 16 | 12 << 11;  // 1999-01-01 12:00
    for (int off : {10, 14, 18}) platform::StoreLe32(r + off, dos);
    platform::PutShortString(r + 149, 8, "99/01/01");
    platform::PutShortString(r + 330, 14, "handle" + std::to_string(i));
  }
  Write(home_ + "IDS.BBS", ids);
}

// A part is a two-byte length, low byte first, and then its bytes. A length beyond the input is
// cut: 05 00 with three bytes left gives those three. Any input can thus be split. The view points
// into the input and copies nothing.
std::string_view InputParts::Next() {
  if (left_ < 2) return Rest();
  size_t n = p_[0] | p_[1] << 8;
  p_ += 2;
  left_ -= 2;
  if (n > left_) n = left_;
  std::string_view out(reinterpret_cast<const char*>(p_), n);
  p_ += n;
  left_ -= n;
  return out;
}

std::string_view InputParts::Rest() {
  std::string_view out(reinterpret_cast<const char*>(p_), left_);
  p_ += left_;
  left_ = 0;
  return out;
}

// Gives 0 once the input is used up, so short inputs still run.
uint8_t InputParts::Byte() {
  if (left_ == 0) return 0;
  --left_;
  return *p_++;
}
