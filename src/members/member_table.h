#pragma once
// UserTable and MemberCount: the members kept by the member conversion, as the bytes
// of their User.dat records, in the order they were kept.
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "members/user_dat_record.h"
#include "platform/ansi_string.h"

struct MemberTable {
  static constexpr int kCapacity = 2000;
  using TUserRec = std::array<uint8_t, user::kSize>;
  using Records = std::array<TUserRec, kCapacity>;
  struct Free {
    void operator()(Records* records) const { std::free(records); }
  };

  // Zeroed memory from the system: pages that no member reaches are never touched (a
  // run without the member step writes none of its megabyte).
  MemberTable() : UserTable(static_cast<Records*>(std::calloc(1, sizeof(Records)))) {
    if (!UserTable) throw std::bad_alloc();
  }
  std::unique_ptr<Records, Free> UserTable;  // zero-filled at start
  int32_t MemberCount = 0;
};

// Writes slots 0..MemberCount - 1 as folder + "User.dat" in one write, replacing any
// earlier file. Failures raise the input/output error.
void SaveUserDat(const MemberTable& table, const AnsiString& folder);
