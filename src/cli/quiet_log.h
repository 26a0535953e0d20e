#pragma once
// The log as --quiet prints it: only the events that report something not converted or
// not found, each as its log lines (a failed copy with the line that named the files
// first), written by the program's log printer.
#include "app/run_log_printer.h"
#include "boards/run_status.h"

class QuietLog : public RunStatus {
 public:
  // The lines go to log's AllTracePuts.
  explicit QuietLog(ui::Host& log) : printer_(log) {}

  void MemberTableFull() override { printer_.MemberTableFull(); }
  void ListMissing(BoardKind kind, const AnsiString& path) override { printer_.ListMissing(kind, path); }
  void BoardNameUnusable(int board, const AnsiString& name, const AnsiString& source,
                         const AnsiString& target) override {
    printer_.BoardNameUnusable(board, name, source, target);
  }
  void BoardFileMissing(BoardKind kind, const AnsiString& path) override { printer_.BoardFileMissing(kind, path); }
  void BoardStoppedAtMember(BoardKind kind, int board, int64_t record) override {
    printer_.BoardStoppedAtMember(kind, board, record);
  }
  void CopyStarting(CopyKind kind, const AnsiString& source, const AnsiString& target) override {
    kind_ = kind;
    source_ = source;
    target_ = target;
  }
  void NotCopied(CopyKind kind, CopyFailure failure, int os_error) override {
    printer_.CopyStarting(kind_, source_, target_);
    printer_.NotCopied(kind, failure, os_error);
  }

 private:
  RunLogPrinter printer_;
  CopyKind kind_ = CopyKind::kUpload;
  AnsiString source_, target_;
};
