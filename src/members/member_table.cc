#include "members/member_table.h"

#include "platform/record_file.h"

static_assert(sizeof(MemberTable::TUserRec) == user::kSize);
static_assert(sizeof(std::array<MemberTable::TUserRec, MemberTable::kCapacity>) ==
              size_t{user::kSize} * MemberTable::kCapacity);

void SaveUserDat(const MemberTable& table, const AnsiString& folder) {
  platform::RecordFile file;
  file.Create(folder + "User.dat", user::kSize);
  file.Write(table.UserTable->data(), table.MemberCount);
  file.Close();
}
