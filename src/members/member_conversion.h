#pragma once
// IDsConv: every record of IDS.BBS into UserTable, with the two filters the operator
// sets, the overflow and drop notes, and the trace of each kept member in the log.
#include "members/member_table.h"
#include "source/source_data.h"
#include "ui/controls.h"
#include "ui/host.h"

// The window's filter controls, read anew for every member.
struct MemberFilterControls {
  const ui::CheckBox& CheckBox4;  // drop by level
  const ui::Edit& Edit3;          // the level
  const ui::CheckBox& CheckBox5;  // drop by last log-in
  const ui::Edit& Edit5;          // the date-time
};

void IDsConv(SourceData& source, MemberTable& table, const MemberFilterControls& controls, ui::Host& host);
