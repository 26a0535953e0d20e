#pragma once
// UserTable and MemberCount: the members kept by the member conversion, as the bytes
// of their User.dat records, in the order they were kept.
#include <array>
#include <cstdint>
#include <memory>

#include "members/user_dat_record.h"
#include "platform/ansi_string.h"

struct MemberTable {
  static constexpr int kCapacity = 2000;
  using TUserRec = std::array<uint8_t, user::kSize>;

  MemberTable() : UserTable(std::make_unique<std::array<TUserRec, kCapacity>>()) {}
  std::unique_ptr<std::array<TUserRec, kCapacity>> UserTable;  // zero-filled at start
  int32_t MemberCount = 0;
};

// Writes slots 0..MemberCount - 1 as folder + "User.dat" in one write, replacing any
// earlier file. Failures raise the input/output error.
void SaveUserDat(const MemberTable& table, const AnsiString& folder);
