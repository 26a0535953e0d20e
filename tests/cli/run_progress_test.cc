// The command line's progress as a listener of the run's events: sequences of events and
// the line they leave, on a clock that stands still (no rate, no time left).
#include "cli/run_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/codepage.h"

namespace {

// One event of a run, or a few of the same kind: `n` records, boards or bytes.
struct Event {
  // BoardsAhead, RecordsAhead and Moved take `n` as the argument of a single call. The kinds
  // marked n × are calls without a count, so Feed repeats them. With n = 0 a repeated kind makes
  // no call at all, while RecordsAhead(0) still reaches the listener, which the case of a board
  // with no records needs.
  enum Kind {
    kStep,       // StepStarting(step)
    kStepEnded,  // StepEnded(step)
    kBoards,     // BoardsAhead(n)
    kBoard,      // BoardStarting with the title
    kRecords,    // RecordsAhead(n)
    kKept,       // n × MemberKept
    kDropped,    // n × MemberDropped
    kBeyond,     // n × MemberBeyondLimit
    kPassed,     // n × MemberPassedBeyondLimit
    kStored,     // n × MessageStored
    kEntries,    // n × EntryRead
    kMoved,      // n bytes moved
  } kind;
  int64_t n = 0;
  const char* title = "";
  RunStep step = RunStep::kMembers;
};

Event Step(RunStep step) { return {Event::kStep, 0, "", step}; }
Event Ended(RunStep step) { return {Event::kStepEnded, 0, "", step}; }
// Leaves `step` at its default; Feed reads it for kStep and kStepEnded alone.
Event Board(const char* title) { return {Event::kBoard, 0, title}; }
Event Of(Event::Kind kind, int64_t n) { return {kind, n}; }

// Plays the events to the listener in list order. Kinds that map to one call have a case of their
// own; the per-record kinds share the default branch, where exactly one of the tests matches on
// every turn of the loop.
void Feed(RunProgress& progress, const std::vector<Event>& events) {
  const TCurMember member;
  for (const Event& e : events) {
    switch (e.kind) {
      case Event::kStep:
        progress.StepStarting(e.step);
        break;
      case Event::kStepEnded:
        progress.StepEnded(e.step);
        break;
      case Event::kBoards:
        progress.BoardsAhead(static_cast<int>(e.n));
        break;
      case Event::kBoard:
        // The board's kind and number are the same for every board, since the expected lines tell
        // boards apart by place and title only.
        progress.BoardStarting(BoardKind::kMessages, 7, platform::Ansi(e.title));
        break;
      case Event::kRecords:
        progress.RecordsAhead(e.n);
        break;
      case Event::kMoved:
        progress.Moved(e.n);
        break;
      default:
        for (int64_t i = 0; i < e.n; ++i) {
          if (e.kind == Event::kKept) progress.MemberKept(member);
          if (e.kind == Event::kDropped) progress.MemberDropped(member, true);
          if (e.kind == Event::kBeyond) progress.MemberBeyondLimit(static_cast<int32_t>(i), nullptr);
          if (e.kind == Event::kPassed) progress.MemberPassedBeyondLimit(static_cast<int32_t>(i));
          if (e.kind == Event::kStored) progress.MessageStored(static_cast<int32_t>(i), "ID", "T");
          if (e.kind == Event::kEntries) progress.EntryRead("F", 0, "ID");
        }
    }
  }
}

TEST(RunProgress, TheLineShowsWhatTheEventsSay) {
  constexpr RunStep kMembers = RunStep::kMembers, kMessages = RunStep::kMessages, kFiles = RunStep::kFiles;
  // A board step's share is the boards behind it plus the part of the current one, over the boards
  // ahead. With 4 boards, the first left behind and 1 of 4 records read in the second, that is (1
  // + 0.25) / 4 = 31%. A board left without a record count adds a whole one once the next begins:
  // (1 + 1/2) / 3 = 50%.
  const struct {
    const char* name;
    std::vector<Event> events;
    // Carries a percentage only where a count was announced or the step has ended. The time after
    // 100% is zero because the clock never moves.
    std::string line;
  } kCases[] = {
      {"a step before its first event", {Step(kMembers)}, "members  0 items  0 B"},
      {"members against IDS.BBS's records",
       {Step(kMembers), Of(Event::kRecords, 200), Of(Event::kKept, 40), Of(Event::kDropped, 10)},
       "members  50/200 items  0 B  25%"},
      {"every member record counts, past the table too",
       {Step(kMembers), Of(Event::kRecords, 4), Of(Event::kKept, 1), Of(Event::kDropped, 1), Of(Event::kBeyond, 1),
        Of(Event::kPassed, 1)},
       "members  4/4 items  0 B  100%  0:00:00"},
      {"a step that ends early is drawn whole",
       {Step(kMembers), Of(Event::kRecords, 10), Of(Event::kKept, 3), Ended(kMembers)},
       "members  10/10 items  0 B  100%  0:00:00"},
      {"a board's share comes from its records",
       {Step(kMessages), Of(Event::kBoards, 4), Board("一般"), Of(Event::kRecords, 10), Of(Event::kStored, 10),
        Board("雑談"), Of(Event::kRecords, 4), Of(Event::kStored, 1)},
       "messages 2/4 雑談  11 items  0 B  31%"},
      {"a board without its index counts as begun, not done",
       {Step(kFiles), Of(Event::kBoards, 3), Board("A"), Board("B"), Of(Event::kRecords, 2), Of(Event::kEntries, 1)},
       "files 2/3 B  1 items  0 B  50%"},
      {"a board of no records counts as begun",
       {Step(kFiles), Of(Event::kBoards, 2), Board("A"), Of(Event::kRecords, 0)},
       "files 1/2 A  0 items  0 B  0%"},
      {"the records of a board are not the step's items",
       {Step(kMessages), Of(Event::kBoards, 1), Board("A"), Of(Event::kRecords, 8), Of(Event::kStored, 2)},
       "messages 1/1 A  2 items  0 B  25%"},
      {"boards without a count ahead: n of n, no share",
       {Step(kMessages), Board("A"), Of(Event::kStored, 2), Board("B")},
       "messages 2/2 B  2 items  0 B"},
      {"a board step ended",
       {Step(kMessages), Of(Event::kBoards, 2), Board("A"), Ended(kMessages)},
       "messages 1/2 A  0 items  0 B  100%  0:00:00"},
      {"bytes moved add up", {Step(kFiles), Of(Event::kMoved, 1000), Of(Event::kMoved, 500)}, "files  0 items  1.5 kB"},
      {"the next step starts afresh",
       {Step(kMessages), Of(Event::kBoards, 2), Board("A"), Of(Event::kRecords, 5), Of(Event::kStored, 5),
        Of(Event::kMoved, 2000), Step(kFiles), Of(Event::kBoards, 1), Board("F"), Of(Event::kRecords, 2),
        Of(Event::kEntries, 1)},
       "files 1/1 F  1 items  0 B  50%"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    std::string written;
    // The line writes into `written` through a reference, so the string is declared first and
    // outlives it. Width and clock are constants: 80 columns, and always the same moment.
    ProgressLine line([&](std::string_view s) { written += s; }, [] { return 80; }, [] { return 100.0; });
    RunProgress progress(line);
    Feed(progress, c.events);
    // Asks for the current text instead of looking at `written`: with the clock standing still,
    // events after the first drawing need not have been drawn.
    EXPECT_EQ(line.Text(80), c.line);
  }
}

TEST(RunProgress, EachStepIsDrawnAsItStartsAndWholeAsItEndsOrTheNextStarts) {
  std::string written;
  double now = 100;
  ProgressLine line([&](std::string_view s) { written += s; }, [] { return 80; }, [&] { return now; });
  RunProgress progress(line);
  Feed(progress, {Step(RunStep::kMembers), Of(Event::kRecords, 3), Of(Event::kKept, 2)});
  EXPECT_EQ(written, "\rmembers  0 items  0 B");  // the records came before the line was due again
  Feed(progress, {Ended(RunStep::kMembers)});
  // Each drawing begins with a carriage return, so the last one in the string is the latest
  // drawing. The 2 records seen of 3 become 3/3 because the step has ended.
  EXPECT_EQ(written.substr(written.rfind('\r')), "\rmembers  3/3 items  0 B  100%  0:00:00");
  // A step left without its end (a message step without its list) is drawn whole when
  // the next one starts.
  Feed(progress, {Step(RunStep::kMessages), Board("A"), Of(Event::kStored, 4)});
  written.clear();
  Feed(progress, {Step(RunStep::kFiles)});
  const std::string ended = "messages 1/1 A  4 items  0 B  100%  0:00:00";
  const std::string started = "files  0 items  0 B";
  // A carriage return erases nothing, so a shorter text must cover the longer one before it. The
  // old text has 43 characters and the new one 19, hence 24 spaces of padding.
  EXPECT_EQ(written, "\r" + ended + "\r" + started + std::string(ended.size() - started.size(), ' '));
  // After the run nothing more ends a step.
  progress.Finish();
  // Dropped only after Finish, so that whatever Finish itself writes is not taken for output of
  // the late StepEnded.
  written.clear();
  Feed(progress, {Ended(RunStep::kFiles)});
  EXPECT_EQ(written, "");
}

}  // namespace
