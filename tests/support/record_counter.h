#pragma once
// A listener that keeps what a conversion says of its records: each count it reports
// ahead, and how many records it then reports one by one (a member kept, dropped, beyond
// the limit or passed after it; a message stored; a file entry read).
#include <cstdint>
#include <vector>

#include "boards/run_status.h"

class RecordCounter : public RunStatus {
 public:
  void RecordsAhead(int64_t records) override { ahead.push_back(records); }
  void MemberKept(const TCurMember&) override { ++done; }
  void MemberDropped(const TCurMember&, bool) override { ++done; }
  void MemberBeyondLimit(int32_t, const TCurMember*) override { ++done; }
  void MemberPassedBeyondLimit(int32_t) override { ++done; }
  void MessageStored(int32_t, const AnsiString&, const AnsiString&) override { ++done; }
  void EntryRead(const AnsiString&, platform::TDateTime, const AnsiString&) override { ++done; }

  std::vector<int64_t> ahead;
  int64_t done = 0;
};
