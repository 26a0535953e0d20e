/*
 * Lays one member out as the bytes of its file record, each field at its fixed offset in the slot.
 * Plain fields and constants go in first; the four texts that may be cut come last, because
 * ClipField can write to disk and raise.
 */
#include "members/user_rec_builder.h"

#include "members/overflow_notes.h"
#include "platform/codepage.h"
#include "platform/little_endian.h"
#include "platform/short_string.h"

using platform::PutShortString;
using platform::StoreDouble;
using platform::StoreLe32;

void BuildUserRec(const TCurMember& member, MemberTable::TUserRec& slot) {
  static const AnsiString kPreset1 = platform::Ansi("一言");

  // A dropped member leaves its bytes in the slot that the next one reuses. Clearing also zeroes
  // the gaps between fields, such as bytes 33 to 35 before the level.
  slot.fill(0);
  uint8_t* r = slot.data();
  PutShortString(r + user::kId, 8, member.ID);
  PutShortString(r + user::kHandle, 14, member.Handle);
  StoreLe32(r + user::kLevel, static_cast<uint32_t>(member.Level));
  PutShortString(r + user::kOtherText, 30, member.OtherText);
  PutShortString(r + user::kPhone, 20, member.Phone);
  PutShortString(r + user::kBirthday, 6, member.Birthday);
  StoreDouble(r + user::kLastLogin, member.LastLogin);
  StoreDouble(r + user::kLastNews, member.LastNews);
  StoreDouble(r + user::kSignOn, member.SignOn);
  for (int k = 0; k < 100; ++k) r[user::kFlags + k] = member.Flags[k];
  StoreDouble(r + user::kLastFileNews, member.LastFileNews);
  r[user::kTelegramBell] = member.TelegramBell;

  // The two double-byte characters take 4 bytes in code page 932, exactly the field's width.
  PutShortString(r + user::kPreset1, 4, kPreset1);
  StoreLe32(r + user::kPresetZero, 0);
  r[user::kPresetFlag] = 1;
  PutShortString(r + user::kPreset2, 6, "E-MAIL");
  PutShortString(r + user::kPreset3, 10, "**********");

  // ClipField takes the ID and handle from member, not from the slot, so the note shows them
  // uncut.
  PutShortString(r + user::kPassword, 8, ClipField(member, NoteFile::kPassword, member.Password, 8, true));
  PutShortString(r + user::kAddress, 60, ClipField(member, NoteFile::kAddress, member.Address, 60, false));
  PutShortString(r + user::kHobby, 60, ClipField(member, NoteFile::kHobby, member.Hobby, 60, false));
  PutShortString(r + user::kMemo, 25, ClipField(member, NoteFile::kMemo, member.Memo, 25, false));
}
