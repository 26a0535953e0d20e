#pragma once
// IDsConv: every record of IDS.BBS into UserTable, with the two filters the operator
// sets, the overflow and drop notes, and the trace of each kept member in the log.
#include "boards/run_status.h"
#include "members/member_table.h"
#include "orvane/source_data.h"
#include "ui/controls.h"

// The window's filter controls, read anew for every member.
struct MemberFilterControls {
  const ui::CheckBox& CheckBox4;  // drop by level
  const ui::Edit& Edit3;          // the level
  const ui::CheckBox& CheckBox5;  // drop by last log-in
  const ui::Edit& Edit5;          // the date-time
};

// Looks up records 0, 1, 2, ... of IDS.BBS until a lookup fails (the lookup comes before
// the test for a full table). Each member is built in slot MemberCount, its long texts
// cut and noted; a member whose level is below Edit3 (CheckBox4) or whose last log-in is
// before Edit5 (CheckBox5) is dropped and noted in "削除会員.txt" with both reasons that
// hold, whatever the check boxes say, and reported dropped; a kept member advances
// MemberCount and is reported kept. host.ProcessMessages() runs after every member. A
// full table of 2000 ends the walk, reported full (whether or not records follow); the
// records after it are then read once more without writing anything, and each that the
// filters would have kept, or that cannot be decoded, is reported beyond the limit, each
// other one passed. The records of IDS.BBS are reported ahead once the first is read.
//
// A missing or read-only IDS.BBS converts nothing (MemberCount 0). A stored date that is
// not valid, a filter text that does not convert and a note that cannot be written
// raise the platform's error; notes already appended stay, and MemberCount counts the
// members kept so far.
void IDsConv(SourceData& source, MemberTable& table, const MemberFilterControls& controls, RunHost& host);
