#pragma once
// The world a fuzz target runs in: real folders under one temporary root (home/ with
// IDS.BBS and the notes, src/ with the source files, target/ for what the conversion
// writes), and the checks every run must pass whatever the bytes were.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/ansi_string.h"

class FuzzWorld {
 public:
  // One root per process; Reset() empties it for the next input.
  static FuzzWorld& Get();
  void Reset();

  AnsiString Home() const { return Ansi(home_); }
  AnsiString Source() const { return Ansi(src_); }
  AnsiString Target() const { return Ansi(target_); }
  void Write(const std::string& native, std::string_view bytes) const;
  const std::string& HomeNative() const { return home_; }
  const std::string& SourceNative() const { return src_; }
  const std::string& TargetNative() const { return target_; }

  // Every file and folder under the root with its bytes (folders: empty).
  std::map<std::string, std::string> Snapshot() const;
  // Aborts unless the source files are byte-identical to `before` and every path that
  // was added lies under home/ or target/.
  void CheckAfter(const std::map<std::string, std::string>& before) const;
  // Aborts unless every MESnn.IDX under target/MES holds whole records pointing inside
  // its MESnn.TXT, and every FILES.IDX holds whole records.
  void CheckTargetStores() const;

  // A valid IDS.BBS of `members` records in home/.
  void WriteMembers(int members) const;

 private:
  FuzzWorld();
  static AnsiString Ansi(const std::string& native);
  std::string root_, home_, src_, target_;
};

// Splits fuzz input into parts: each part but the last is a 16-bit little-endian length
// followed by that many bytes; the last part is the rest.
class InputParts {
 public:
  InputParts(const uint8_t* data, size_t size) : p_(data), left_(size) {}
  std::string_view Next();
  std::string_view Rest();
  uint8_t Byte();

 private:
  const uint8_t* p_;
  size_t left_;
};

// Fails the run (a finding) with a message.
[[noreturn]] void FuzzFail(const std::string& what);
