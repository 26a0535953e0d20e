#include "members/member_conversion.h"

#include "members/overflow_notes.h"
#include "members/user_rec_builder.h"
#include "platform/codepage.h"
#include "platform/conversions.h"
#include "platform/datetime.h"

namespace {

// The 20 log lines of a kept member, from the member as looked up (before any cut).
void TraceMember(const TCurMember& m, ui::Host& host) {
  static const AnsiString kId = platform::Ansi("ID    =");
  static const AnsiString kHandle = platform::Ansi("HANDLE=");
  static const AnsiString kMemo = platform::Ansi("MEMO  =");
  static const AnsiString kHobby = platform::Ansi("趣味　=");
  static const AnsiString kAddress = platform::Ansi("住所  =");
  static const AnsiString kPhone = platform::Ansi("電話  =");
  static const AnsiString kPassword = platform::Ansi("ﾊﾟｽﾜｰﾄﾞ =********");
  static const AnsiString kBirthday = platform::Ansi("誕生日  =");
  static const AnsiString kLevel = platform::Ansi("ﾚﾍﾞﾙ    =");
  static const AnsiString kLastLogin = platform::Ansi("最終ﾛｸﾞｲﾝ =");
  static const AnsiString kLastNews = platform::Ansi("最終NEWS  =");
  static const AnsiString kLastFileNews = platform::Ansi("最終FILENEWS =");
  static const AnsiString kSignOn = platform::Ansi("SIGNON =");
  static const AnsiString kBellOn = platform::Ansi("電報ベル =鳴らす");
  static const AnsiString kBellOff = platform::Ansi("電報ベル =鳴らさない");
  static const AnsiString kTens1 = "00000000001111111111222222222233333333334444444444";
  static const AnsiString kTens2 = "55555555556666666666777777777788888888889999999999";
  static const AnsiString kUnits = "01234567890123456789012345678901234567890123456789";

  host.AllTracePuts(kId + m.ID);
  host.AllTracePuts(kHandle + m.Handle);
  host.AllTracePuts(kMemo + m.Memo);
  host.AllTracePuts(kHobby + m.Hobby);
  host.AllTracePuts(kAddress + m.Address);
  host.AllTracePuts(kPhone + m.Phone);
  host.AllTracePuts(kPassword);
  host.AllTracePuts(kBirthday + m.Birthday);
  host.AllTracePuts(kLevel + platform::IntToStr(m.Level));
  host.AllTracePuts(kLastLogin + platform::DateTimeToStr(m.LastLogin));
  host.AllTracePuts(kLastNews + platform::DateTimeToStr(m.LastNews));
  host.AllTracePuts(kLastFileNews + platform::DateTimeToStr(m.LastFileNews));
  host.AllTracePuts(kSignOn + platform::DateTimeToStr(m.SignOn));
  host.AllTracePuts(m.TelegramBell ? kBellOn : kBellOff);
  AnsiString flags(50, '=');
  host.AllTracePuts(kTens1);
  host.AllTracePuts(kUnits);
  for (int k = 0; k < 50; ++k) flags[k] = m.Flags[k] ? '*' : '=';
  host.AllTracePuts(flags);
  host.AllTracePuts(kTens2);
  host.AllTracePuts(kUnits);
  for (int k = 0; k < 50; ++k) flags[k] = m.Flags[50 + k] ? '*' : '=';
  host.AllTracePuts(flags);
}

// Why a member is dropped. Both comparisons are made whatever the check boxes say, so a
// text that does not convert raises here even when its own filter is off.
AnsiString DropReason(const TCurMember& m, const MemberFilterControls& c) {
  static const AnsiString kLevelHead = platform::Ansi("ﾚﾍﾞﾙが");
  static const AnsiString kLevelTail = platform::Ansi("以下 ");
  static const AnsiString kDateTail = platform::Ansi("以降ｱｸｾｽが無い ");
  AnsiString reason;
  if (m.Level < platform::StrToInt(c.Edit3.Text())) reason = kLevelHead + c.Edit3.Text() + kLevelTail;
  if (m.LastLogin < platform::StrToDateTime(c.Edit5.Text()))
    reason += platform::DateTimeToStr(m.LastLogin) + kDateTail;
  return reason;
}

}  // namespace

void IDsConv(SourceData& source, MemberTable& table, const MemberFilterControls& controls, ui::Host& host) {
  static const AnsiString kDroppedLabel = platform::Ansi("削除会員");
  static const AnsiString kTableFull = platform::Ansi("メンバー数を超えました");

  const TCurMember& m = source.CurMember;
  int32_t index = 0;
  table.MemberCount = 0;
  // The lookup comes before the count test: with a full table one more record is read.
  while (source.LoadMember(index) && table.MemberCount < MemberTable::kCapacity) {
    ++index;
    BuildUserRec(m, (*table.UserTable)[table.MemberCount]);

    // The filters are read anew for every member; the date filter is not tested when
    // the level filter already drops the member.
    const bool drop = (controls.CheckBox4.Checked() && m.Level < platform::StrToInt(controls.Edit3.Text())) ||
                      (controls.CheckBox5.Checked() && m.LastLogin < platform::StrToDateTime(controls.Edit5.Text()));
    if (drop) {
      ClipField(m, kDroppedLabel, DropReason(m, controls), 0, false);
    } else {
      ++table.MemberCount;
      TraceMember(m, host);
    }
    host.ProcessMessages();
  }
  if (table.MemberCount == MemberTable::kCapacity) host.AllTracePuts(kTableFull);
}
