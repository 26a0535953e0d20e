#pragma once
// The source side of a run: the file slots, their readers, the current member and
// the member lookup. One object lives as long as the form.
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "orvane/source_slot.h"
#include "platform/ansi_string.h"
#include "platform/datetime.h"

// The member that the last lookup found. Texts are cut to their field widths.
struct TCurMember {
  AnsiString ID;        // string[8]
  AnsiString Password;  // string[14]
  AnsiString Handle;    // string[14]
  int32_t Level = 0;
  AnsiString Address;    // string[65]
  AnsiString OtherText;  // string[14]
  AnsiString Phone;      // string[14]
  AnsiString Hobby;      // string[80]
  AnsiString Birthday;   // string[6]
  platform::TDateTime LastLogin = 0;
  platform::TDateTime LastNews = 0;
  platform::TDateTime LastFileNews = 0;
  AnsiString Memo;  // string[26]
  platform::TDateTime SignOn = 0;
  std::array<uint8_t, 100> Flags{};
  uint8_t TelegramBell = 0;
};

// What a message takes of its author: the ID and the handle, cut to their widths, kept
// side by side so that a board's lookups stay within a small table.
struct AuthorNames {
  uint8_t id_length = 0;
  uint8_t handle_length = 0;
  char id[8] = {};
  char handle[14] = {};
  std::string_view ID() const { return {id, id_length}; }
  std::string_view Handle() const { return {handle, handle_length}; }
};

class SourceData {
 public:
  SourceSlot SrcFile;
  SourceSlot IdsFile;
  // A message board's text file; one slot for the run, so that its blocks are made once
  // and serve board after board.
  SourceSlot TextFile;
  TCurMember CurMember;
  // 9 with the extended member record, else 0; set by the run at every start.
  int32_t IdsExtra = 0;

  int32_t SrcReadInt(int32_t offset, int width) { return SrcFile.ReadInt(offset, width); }
  AnsiString SrcReadStr(int32_t offset) { return SrcFile.ReadStr(offset); }
  int32_t IdsReadInt(int32_t offset, int width) { return IdsFile.ReadInt(offset, width); }
  AnsiString IdsReadStr(int32_t offset) { return IdsFile.ReadStr(offset); }

  // Reads member record `index` of IDS.BBS (beside the program) into CurMember; a
  // negative index gives the guest (ID "GUEST", empty handle, other fields kept).
  // False, CurMember unchanged, when IDS.BBS cannot be opened or the record starts at
  // or past its end. An invalid stored date or sign-on text raises the conversion error.
  // The file is opened for reading only, and closed again unless a MemberFileHold
  // keeps it open.
  bool LoadMember(int32_t index);
  // As LoadMember, with the same outcomes and errors, without copying the member into
  // CurMember (which it may change all the same): the member found, or nullptr where LoadMember gives false. While a
  // MemberFileHold holds the file whole, each member is decoded once and kept in a table for later lookups (a member
  // whose decoding raised is not kept, and raises again). The result stays valid until the next lookup. The guest is ID
  // "GUEST" with an empty handle.
  const TCurMember* LookUpMember(int32_t index);
  // As LookUpMember, with the same outcomes and errors, giving the member's ID and
  // handle: nullptr where LookUpMember gives nullptr. Valid until the next lookup.
  const AuthorNames* LookUpAuthor(int32_t index);
  // The records of IDS.BBS as the last lookup that opened it found it: its size over
  // the record size (IdsExtra counted), a short last record counting as one, as the
  // lookups read them; 0 before any lookup opened it.
  int64_t MemberRecords() const;
  // Drops the table of decoded members: the next lookups read IDS.BBS again. Called at
  // the start of every run, the member file being free to change between runs.
  void ForgetMembers();

 private:
  friend class MemberFileHold;
  // Decodes record `index`, which starts before the end of the file, into CurMember.
  void DecodeMember(int32_t index);
  bool hold_members_ = false;
  // Decoded members by index while the file is held whole; known_[i] says that
  // table_[i] holds member i (kDecoded), and authors_[i] its names too (kNamed). Kept
  // for the file size and IdsExtra they were read with.
  static constexpr uint8_t kDecoded = 1, kNamed = 2;
  std::vector<TCurMember> table_;
  std::vector<AuthorNames> authors_;
  std::vector<uint8_t> known_;
  AuthorNames author_;       // the names of a member not kept in the table
  int64_t opened_size_ = 0;  // IDS.BBS's size at its last opening
  int64_t table_file_size_ = -1;
  int32_t table_extra_ = 0;
};

// While one lives, IDS.BBS stays open from the first lookup on, and a file of up to
// kHeldBytes is read once and its records served from memory; a larger one is read by
// position through the one handle. The member file does not change during a run. Closes
// the file when it goes.
class MemberFileHold {
 public:
  static constexpr int64_t kHeldBytes = 8 * 1024 * 1024;
  explicit MemberFileHold(SourceData& source);
  ~MemberFileHold();
  MemberFileHold(const MemberFileHold&) = delete;
  MemberFileHold& operator=(const MemberFileHold&) = delete;

 private:
  SourceData& source_;
  bool previous_;
};
