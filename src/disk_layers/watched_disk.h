#pragma once
// A disk layer that changes nothing and tells a watcher of the writes to the files it
// chose when they were opened or created; everything goes on to the disk below
// unchanged. The command line counts note lines and index records this way.
#include <functional>
#include <memory>

#include "platform/forwarding_disk.h"

namespace platform {

class WatchedDisk : public ForwardingDisk {
 public:
  // wants: whether writes to a path are to be watched, asked at each open and create.
  // written: each watched write that succeeded, with the bytes written; a create tells
  // of the emptied file as a write of no bytes at offset 0.
  using Wants = std::function<bool(const AnsiString& path)>;
  using Written = std::function<void(const AnsiString& path, int64_t offset, const void* data, int64_t length)>;
  WatchedDisk(Disk& below, Wants wants, Written written);

  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override;
  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override;

 private:
  std::unique_ptr<DiskFile> Wrap(const AnsiString& path, std::unique_ptr<DiskFile> file);

  Wants wants_;
  Written written_;
};

}  // namespace platform
