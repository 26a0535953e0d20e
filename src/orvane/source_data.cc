/*
 * Finds members of IDS.BBS by record number and decodes their fixed-size records. LoadMember and
 * LookUpAuthor both go through LookUpMember, which opens the file, checks the index and has
 * DecodeMember fill CurMember. Without a MemberFileHold the file is opened anew for each lookup;
 * under one it stays open, and for a file small enough the decoded members and their names are
 * kept in vectors that share one index. IdsExtra sets the record size, so it must be right before
 * a lookup.
 */
#include "orvane/source_data.h"

#include <algorithm>
#include <cstring>

#include "orvane/ids_record.h"
#include "orvane/orvane_files.h"
#include "platform/codepage.h"
#include "platform/errors.h"
#include "platform/file_services.h"
#include "platform/short_string.h"

using platform::CutBytes;

namespace {
// A read around one record: the record and its neighbourhood.
constexpr int64_t kRecordBlock = 1024;
}  // namespace

// Saves the flag it found, so that holds can nest: an inner one puts back true and leaves the
// closing to the outermost.
MemberFileHold::MemberFileHold(SourceData& source) : source_(source), previous_(source.hold_members_) {
  source_.hold_members_ = true;
}

MemberFileHold::~MemberFileHold() {
  source_.hold_members_ = previous_;
  if (previous_ || !source_.IdsFile.IsOpen()) return;
  try {
    source_.IdsFile.Close();
  } catch (const platform::InOutError&) {
    // Closing a file that was only read loses nothing.
  }
}

void SourceData::ForgetMembers() {
  std::vector<TCurMember>().swap(table_);
  std::vector<AuthorNames>().swap(authors_);
  std::vector<uint8_t>().swap(known_);
  // No file has size -1, so the next lookup that uses the tables builds them anew.
  table_file_size_ = -1;
}

bool SourceData::LoadMember(int32_t index) {
  const TCurMember* found = LookUpMember(index);
  if (!found) return false;
  // The guest has no record: only these two fields change, and the rest stay as the member before
  // left them.
  if (index < 0) {
    CurMember.ID = "GUEST";
    CurMember.Handle.clear();
  } else if (found != &CurMember) {
    CurMember = *found;
  }
  return true;
}

int64_t SourceData::MemberRecords() const {
  const int64_t record_size = ids::kBaseSize + IdsExtra;
  // Rounds up: 700 bytes at 345 a record give (700 + 344) / 345 = 3, the third record starting at
  // 690.
  return (opened_size_ + record_size - 1) / record_size;
}

const TCurMember* SourceData::LookUpMember(int32_t index) {
  if (!IdsFile.IsOpen() || !hold_members_) {
    if (!IdsFile.TryOpen(platform::ProgramFolder() + orvane_files::kMembers, kRecordBlock)) return nullptr;
    opened_size_ = IdsFile.SizeInBytes();
    // Held, a file up to the bound is read whole at the first lookup; else record by record.
    if (hold_members_ && IdsFile.SizeInBytes() <= MemberFileHold::kHeldBytes) IdsFile.SetBlock(IdsFile.SizeInBytes());
  }
  const int64_t size = IdsFile.SizeInBytes();
  const int64_t record_size = ids::kBaseSize + IdsExtra;
  const int64_t start = int64_t{index} * record_size;
  // A negative index gives a negative start and passes this test, so the guest is found even in an
  // empty file, though not when the file fails to open.
  if (size <= start) {
    if (!hold_members_) IdsFile.Close();
    return nullptr;
  }
  if (index < 0) {
    if (!hold_members_) IdsFile.Close();
    static const TCurMember kGuest = [] {
      TCurMember guest;
      guest.ID = "GUEST";
      return guest;
    }();
    return &kGuest;
  }
  // A file held whole is decoded once a member: the table is made at the first lookup.
  const bool tabled = hold_members_ && size <= MemberFileHold::kHeldBytes;
  if (tabled) {
    // Another size or layout makes the kept entries stale. The count rounds up, so an index that
    // passed the start test has a slot.
    if (table_file_size_ != size || table_extra_ != IdsExtra) {
      const auto records = static_cast<size_t>((size + record_size - 1) / record_size);
      ForgetMembers();
      table_.resize(records);
      authors_.resize(records);
      known_.assign(records, 0);
      table_file_size_ = size;
      table_extra_ = IdsExtra;
    }
    if (known_[index]) return &table_[index];
  }
  // A record that fails to decode raises here, every time it is looked up.
  DecodeMember(index);
  if (!hold_members_) IdsFile.Close();
  if (!tabled) return &CurMember;
  table_[index] = CurMember;
  known_[index] = kDecoded;
  return &table_[index];
}

const AuthorNames* SourceData::LookUpAuthor(int32_t index) {
  // Named before: the table is still the one for this file, so LookUpMember would find
  // the member in it.
  if (index >= 0 && static_cast<size_t>(index) < known_.size() && known_[index] == kNamed && hold_members_ &&
      IdsFile.IsOpen() && table_file_size_ == IdsFile.SizeInBytes() && table_extra_ == IdsExtra)
    return &authors_[index];
  const TCurMember* member = LookUpMember(index);
  if (!member) return nullptr;
  // The guest is not CurMember either, so the index is tested too: a negative one must not reach
  // authors_.
  const bool tabled = member != &CurMember && index >= 0;
  AuthorNames& names = tabled ? authors_[index] : author_;
  names.id_length = static_cast<uint8_t>(std::min<size_t>(member->ID.size(), sizeof names.id));
  std::memcpy(names.id, member->ID.data(), names.id_length);
  names.handle_length = static_cast<uint8_t>(std::min<size_t>(member->Handle.size(), sizeof names.handle));
  std::memcpy(names.handle, member->Handle.data(), names.handle_length);
  if (tabled) known_[index] = kNamed;
  return &names;
}

void SourceData::DecodeMember(int32_t index) {
  const int64_t start = int64_t{index} * (ids::kBaseSize + IdsExtra);
  // Offsets are 32-bit, as the readers take them.
  const int32_t s = static_cast<int32_t>(start);
  const int32_t x = IdsExtra;
  TCurMember& m = CurMember;
  m.ID = CutBytes(IdsReadStr(s + ids::kId), 8);
  // With x = 9 the handle lies at 330 + 9 = 339, while the fields before the sign-on date stay
  // put.
  m.Handle = CutBytes(IdsReadStr(s + ids::kHandle + x), 14);
  m.Password = CutBytes(IdsReadStr(s + ids::kPassword), 14);
  m.Level = IdsReadInt(s + ids::kLevel, 1);
  m.OtherText = CutBytes(IdsReadStr(s + ids::kOtherText), 14);
  m.Memo = CutBytes(IdsReadStr(s + ids::kMemo), 26);
  m.Phone = CutBytes(IdsReadStr(s + ids::kPhone + x), 14);
  m.Address = CutBytes(IdsReadStr(s + ids::kAddress + x), 65);
  m.Hobby = CutBytes(IdsReadStr(s + ids::kHobby + x), 80);
  m.SignOn = platform::StrToDateTime(IdsReadStr(s + ids::kSignOn + x) + " 00:00:00");
  m.Birthday = CutBytes("??" + IdsReadStr(s + ids::kBirthday + x), 6);
  m.LastLogin = platform::FileDateToDateTime(IdsReadInt(s + ids::kLastLogin, 4));
  m.LastNews = platform::FileDateToDateTime(IdsReadInt(s + ids::kLastNews, 4));
  m.LastFileNews = platform::FileDateToDateTime(IdsReadInt(s + ids::kLastFileNews, 4));
  uint8_t flag_bytes[13];
  IdsFile.Read(s + ids::kFlags, flag_bytes, sizeof flag_bytes);
  // Flag 13 is bit 5 of byte 1; the top four bits of the last byte are not read.
  for (int k = 0; k < 100; ++k) m.Flags[k] = (flag_bytes[k / 8] >> (k % 8)) & 1;
  m.TelegramBell = IdsReadInt(s + ids::kTelegramBell + x, 1) == 1 ? 1 : 0;
}
