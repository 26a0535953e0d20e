#pragma once
// Building one User.dat record from the member that the last lookup found.
#include "members/member_table.h"
#include "orvane/source_data.h"

// Clears `slot` and fills it from `member` as User.dat lays it out, with the constant
// fields set. Password, Address, Hobby and Memo are cut by ClipField, in that order, to
// 8, 60, 60 and 25 bytes, each cut noted beside the program (the password in its
// secret form). A note failure raises platform::InOutError and leaves the slot partly
// built.
void BuildUserRec(const TCurMember& member, MemberTable::TUserRec& slot);
