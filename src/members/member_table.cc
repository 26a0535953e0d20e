/*
 * Saves the member table as one block, since its slots already hold the bytes of the file's
 * records.
 */
#include "members/member_table.h"

#include "boards/pellux_files.h"
#include "platform/record_file.h"

static_assert(sizeof(MemberTable::TUserRec) == user::kSize);
// Slots lie end to end without padding, so one Write can cover several.
static_assert(sizeof(std::array<MemberTable::TUserRec, MemberTable::kCapacity>) ==
              size_t{user::kSize} * MemberTable::kCapacity);

void SaveUserDat(const MemberTable& table, const AnsiString& folder) {
  platform::RecordFile file;
  file.Create(folder + pellux_files::kMembers, user::kSize);
  file.Write(table.UserTable->data(), table.MemberCount);
  file.Close();
}
