#include "members/member_conversion.h"

#include "members/overflow_notes.h"
#include "members/user_rec_builder.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"
#include "platform/errors.h"

namespace {

// Why a member is dropped. Both comparisons are made whatever the check boxes say, so a
// text that does not convert raises here even when its own filter is off.
AnsiString DropReason(const TCurMember& m, const MemberFilterControls& c) {
  static const AnsiString kLevelHead = platform::Ansi("ﾚﾍﾞﾙが");
  static const AnsiString kLevelTail = platform::Ansi("以下 ");
  static const AnsiString kDateTail = platform::Ansi("以降ｱｸｾｽが無い ");
  AnsiString reason;
  if (m.Level < platform::StrToInt(c.Edit3.Text())) reason = kLevelHead + c.Edit3.Text() + kLevelTail;
  if (m.LastLogin < platform::StrToDateTime(c.Edit5.Text())) reason += platform::DateTimeToStr(m.LastLogin) + kDateTail;
  return reason;
}

// Whether the filters that are on drop the member; the date filter is not tested when
// the level filter already drops it.
bool Dropped(const TCurMember& m, const MemberFilterControls& controls, bool* by_level) {
  *by_level = controls.CheckBox4.Checked() && m.Level < platform::StrToInt(controls.Edit3.Text());
  return *by_level || (controls.CheckBox5.Checked() && m.LastLogin < platform::StrToDateTime(controls.Edit5.Text()));
}

// The records after a full table, read only: each one the filters would have kept is
// reported, and so is each one that cannot be decoded. Nothing is noted or written.
void CountBeyondLimit(SourceData& source, int32_t index, const MemberFilterControls& controls, RunHost& host) {
  const MemberFileHold hold(source);
  for (;; ++index) {
    bool kept = false;
    try {
      if (!source.LoadMember(index)) return;
      bool by_level = false;
      kept = !Dropped(source.CurMember, controls, &by_level);
    } catch (const platform::ConvertError&) {
      host.Status().MemberBeyondLimit(index, nullptr);
      host.ProcessMessages();
      continue;
    }
    if (kept)
      host.Status().MemberBeyondLimit(index, &source.CurMember);
    else
      host.Status().MemberPassedBeyondLimit(index);
    host.ProcessMessages();
  }
}

}  // namespace

void IDsConv(SourceData& source, MemberTable& table, const MemberFilterControls& controls, RunHost& host) {
  RunStatus& status = host.Status();
  const TCurMember& m = source.CurMember;
  int32_t index = 0;
  table.MemberCount = 0;
  // The lookup comes before the count test: a full table ends the walk whether or not
  // records follow (and logs so), and the records after it are only counted.
  while (table.MemberCount < MemberTable::kCapacity && source.LoadMember(index)) {
    // The first lookup has opened IDS.BBS: the records this walk and the pass after a
    // full table will read.
    if (index == 0) status.RecordsAhead(source.MemberRecords());
    ++index;
    BuildUserRec(m, (*table.UserTable)[table.MemberCount]);

    // The filters are read anew for every member.
    bool by_level = false;
    if (Dropped(m, controls, &by_level)) {
      ClipField(m, NoteFile::kDropped, DropReason(m, controls), 0, false);
      status.MemberDropped(m, by_level);
    } else {
      ++table.MemberCount;
      status.MemberKept(m);
    }
    host.ProcessMessages();
  }
  if (table.MemberCount == MemberTable::kCapacity) {
    status.MemberTableFull();
    CountBeyondLimit(source, index, controls, host);
  }
}
