#pragma once
// The progress log: every event of a run turned into its log lines, each text of the
// log written here and nowhere else. The lines go to the host's AllTracePuts.
#include "boards/run_status.h"
#include "ui/host.h"

class RunLogPrinter : public RunStatus {
 public:
  explicit RunLogPrinter(ui::Host& log) : log_(log) {}

  void FolderCreating(const AnsiString& path) override;
  void BoardStarting(BoardKind kind, int board, const AnsiString& title) override;
  void FileBoardsSaving() override;

  void MemberKept(const TCurMember& member) override;
  void MemberTableFull() override;

  void ListMissing(BoardKind kind, const AnsiString& path) override;
  void ListOpened(BoardKind kind, const AnsiString& path) override;
  void BoardListed(BoardKind kind, int board, const TBoardRec& record, bool in_list) override;
  void BoardNameUnusable(int board, const AnsiString& name, const AnsiString& source,
                         const AnsiString& target) override;
  void FileListEnded() override;

  void BoardFileMissing(BoardKind kind, const AnsiString& path) override;
  void BoardFileOpened(BoardKind kind, const AnsiString& path) override;
  void BoardStoppedAtMember(BoardKind kind, int board, int64_t record) override;
  void MessageStored(int32_t number, const AnsiString& id, const AnsiString& title) override;

  void IndexCreating(const AnsiString& path) override;
  void EntryRead(const AnsiString& file_name, platform::TDateTime date, const AnsiString& id) override;
  void EntryDeleted(const AnsiString& source) override;
  void CopyStarting(CopyKind kind, const AnsiString& source, const AnsiString& target) override;
  void Copied(CopyKind kind) override;
  void NotCopied(CopyKind kind, CopyFailure failure, int os_error) override;

 private:
  // Logs head + tail, and head + the date's text, built in line_.
  void Put(const AnsiString& head, const AnsiString& tail);
  void PutDate(const AnsiString& head, platform::TDateTime date);

  ui::Host& log_;
  AnsiString line_;  // reused for the lines built per message, member and entry
};
