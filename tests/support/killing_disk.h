#pragma once
// A disk layer that ends the process abruptly at its n-th change (POSIX tests run it in
// a forked child): before a change, or, for a write of more than one byte or a copy,
// half-way through it, as a power cut would. Every change is counted (writes, cuts,
// creations, copies, deletions, renames, folders, modes); reads and syncs are not.
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/forwarding_disk.h"

class KillingDisk : public platform::ForwardingDisk {
 public:
  static constexpr int kKilledCode = 86;

  // kill_at 0: never; the count goes on either way.
  KillingDisk(platform::Disk& below, int64_t kill_at) : ForwardingDisk(below), kill_at_(kill_at) {}
  int64_t Changes() const { return changes_; }

  using OsError = platform::OsError;
  OsError Open(const AnsiString& p, platform::OpenMode m, std::unique_ptr<platform::DiskFile>* f, int64_t* s) override {
    const OsError err = below().Open(p, m, f, s);
    if (err == 0) *f = std::make_unique<File>(*this, std::move(*f));
    return err;
  }
  OsError Create(const AnsiString& p, std::unique_ptr<platform::DiskFile>* f) override {
    Change();
    const OsError err = below().Create(p, f);
    if (err == 0) *f = std::make_unique<File>(*this, std::move(*f));
    return err;
  }
  OsError CreateNew(const AnsiString& p, std::unique_ptr<platform::DiskFile>* f) override {
    Change();
    const OsError err = below().CreateNew(p, f);
    if (err == 0) *f = std::make_unique<File>(*this, std::move(*f));
    return err;
  }
  OsError CreateFolder(const AnsiString& p) override { return Change(), below().CreateFolder(p); }
  OsError CopyFile(const AnsiString& a, const AnsiString& b, platform::PathInfo* made = nullptr) override {
    if (++changes_ == kill_at_) {
      // Half of the copy made, then the end.
      std::unique_ptr<platform::DiskFile> in, out;
      int64_t size = 0, done = 0;
      if (below().Open(a, platform::OpenMode::kRead, &in, &size) == 0 && below().Create(b, &out) == 0) {
        std::string half(static_cast<size_t>(size / 2), '\0');
        in->ReadAt(0, half.data(), size / 2, &done);
        out->WriteAt(0, half.data(), done, &done);
      }
      _exit(kKilledCode);
    }
    return below().CopyFile(a, b, made);
  }
  OsError DeleteFile(const AnsiString& p) override { return Change(), below().DeleteFile(p); }
  OsError RemoveFolder(const AnsiString& p) override { return Change(), below().RemoveFolder(p); }
  OsError Rename(const AnsiString& a, const AnsiString& b) override { return Change(), below().Rename(a, b); }
  OsError SetAttributes(const AnsiString& p, int64_t m, int64_t t) override {
    return Change(), below().SetAttributes(p, m, t);
  }

 private:
  void Change() {
    if (++changes_ == kill_at_) _exit(kKilledCode);
  }

  class File : public platform::ForwardingFile {
   public:
    File(KillingDisk& disk, std::unique_ptr<platform::DiskFile> f) : ForwardingFile(std::move(f)), disk_(disk) {}
    OsError WriteAt(int64_t o, const void* b, int64_t l, int64_t* d) override {
      if (++disk_.changes_ == disk_.kill_at_) {
        if (l > 1) below().WriteAt(o, b, l / 2, d);  // torn: its first half written
        _exit(kKilledCode);
      }
      return below().WriteAt(o, b, l, d);
    }
    OsError Truncate(int64_t s) override { return disk_.Change(), below().Truncate(s); }

   private:
    KillingDisk& disk_;
  };

  const int64_t kill_at_;
  int64_t changes_ = 0;
};
