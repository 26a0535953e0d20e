#pragma once
// A disk layer that changes nothing and tells a counter how many bytes each write and
// each file copy moved; everything goes on to the disk below unchanged. The command
// line's progress line shows the bytes of a run and of an undo this way.
#include <functional>
#include <memory>

#include "platform/forwarding_disk.h"

namespace platform {

class CountingDisk : public ForwardingDisk {
 public:
  using Moved = std::function<void(int64_t bytes)>;
  CountingDisk(Disk& below, Moved moved) : ForwardingDisk(below), moved_(std::move(moved)) {}

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;
  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override;

 private:
  Moved moved_;
};

}  // namespace platform
