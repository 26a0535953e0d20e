/*
 * Lets a conversion report to one RunStatus while several listeners hear it. Each override does
 * nothing but pass its arguments to Each, which calls the same event on the listeners one after
 * another, on the caller's thread, before returning. An event added to RunStatus needs an override
 * here too; without one it ends in the base class's empty body and no listener gets it.
 */
#pragma once
// The status the form hands to the conversions: every event goes on to each listener in
// the order they were added (the log printer first).
#include <vector>

#include "boards/run_status.h"

class RunStatusFanout : public RunStatus {
 public:
  // Keeps the bare pointer without owning it: the listener must not be null and must stay alive
  // until removed. Added twice, it gets each event twice.
  void Add(RunStatus* listener) { listeners_.push_back(listener); }
  void Remove(RunStatus* listener);

  void StepStarting(RunStep step) override { Each(&RunStatus::StepStarting, step); }
  void StepEnded(RunStep step) override { Each(&RunStatus::StepEnded, step); }
  void FolderCreating(const AnsiString& path) override { Each(&RunStatus::FolderCreating, path); }
  void BoardStarting(BoardKind kind, int board, const AnsiString& title) override {
    Each(&RunStatus::BoardStarting, kind, board, title);
  }
  void FileBoardsSaving() override { Each(&RunStatus::FileBoardsSaving); }
  void BoardsAhead(int boards) override { Each(&RunStatus::BoardsAhead, boards); }
  void RecordsAhead(int64_t records) override { Each(&RunStatus::RecordsAhead, records); }
  void MemberKept(const TCurMember& member) override { Each(&RunStatus::MemberKept, member); }
  void MemberDropped(const TCurMember& member, bool by_level) override {
    Each(&RunStatus::MemberDropped, member, by_level);
  }
  void MemberTableFull() override { Each(&RunStatus::MemberTableFull); }
  // A null member, meaning an undecodable record, is passed on as it is, so listeners must check
  // for it.
  void MemberBeyondLimit(int32_t record, const TCurMember* member) override {
    Each(&RunStatus::MemberBeyondLimit, record, member);
  }
  void MemberPassedBeyondLimit(int32_t record) override { Each(&RunStatus::MemberPassedBeyondLimit, record); }
  void ListMissing(BoardKind kind, const AnsiString& path) override { Each(&RunStatus::ListMissing, kind, path); }
  void ListOpened(BoardKind kind, const AnsiString& path) override { Each(&RunStatus::ListOpened, kind, path); }
  void BoardListed(BoardKind kind, int board, const TBoardRec& record, bool in_list) override {
    Each(&RunStatus::BoardListed, kind, board, record, in_list);
  }
  void BoardNameUnusable(int board, const AnsiString& name, const AnsiString& source,
                         const AnsiString& target) override {
    Each(&RunStatus::BoardNameUnusable, board, name, source, target);
  }
  void FileListEnded() override { Each(&RunStatus::FileListEnded); }
  void BoardFileMissing(BoardKind kind, const AnsiString& path) override {
    Each(&RunStatus::BoardFileMissing, kind, path);
  }
  void BoardFileOpened(BoardKind kind, const AnsiString& path) override {
    Each(&RunStatus::BoardFileOpened, kind, path);
  }
  void BoardStoppedAtMember(BoardKind kind, int board, int64_t record) override {
    Each(&RunStatus::BoardStoppedAtMember, kind, board, record);
  }
  void MessageStored(int32_t number, const AnsiString& id, const AnsiString& title) override {
    Each(&RunStatus::MessageStored, number, id, title);
  }
  void IndexCreating(const AnsiString& path) override { Each(&RunStatus::IndexCreating, path); }
  void EntryRead(const AnsiString& file_name, platform::TDateTime date, const AnsiString& id) override {
    Each(&RunStatus::EntryRead, file_name, date, id);
  }
  void EntryDeleted(const AnsiString& source) override { Each(&RunStatus::EntryDeleted, source); }
  void CopyStarting(CopyKind kind, const AnsiString& source, const AnsiString& target) override {
    Each(&RunStatus::CopyStarting, kind, source, target);
  }
  void Copied(CopyKind kind) override { Each(&RunStatus::Copied, kind); }
  void NotCopied(CopyKind kind, CopyFailure failure, int os_error) override {
    Each(&RunStatus::NotCopied, kind, failure, os_error);
  }

 private:
  // The two packs are deduced apart because they differ: for FolderCreating, Params holds const
  // AnsiString& while Args holds plain AnsiString. A single pack would fail to compile.
  template <typename... Params, typename... Args>
  void Each(void (RunStatus::*event)(Params...), const Args&... args) {
    // The call through the member pointer is still virtual, so it reaches each listener's own
    // override. A listener that throws keeps the event from those after it, and none may be added
    // or removed during an event, as that would invalidate the loop's iterators.
    for (RunStatus* listener : listeners_) (listener->*event)(args...);
  }

  std::vector<RunStatus*> listeners_;
};

// Drops every entry equal to the pointer and keeps the others in order; an unknown listener
// changes nothing.
inline void RunStatusFanout::Remove(RunStatus* listener) { std::erase(listeners_, listener); }
