#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/errors.h"
#include "platform/posix/fault_point.h"
#include "platform/posix/native_path.h"
#include "platform/record_file.h"

namespace platform {
namespace {

// Opens `native` with `flags`; when the exact name is missing, the name found without
// regard to case. Returns the descriptor or -1 with errno set.
int OpenCaseless(const std::string& native, int flags, mode_t mode = 0666) {
  if (posix::FaultNow()) {
    errno = EIO;
    return -1;
  }
  int fd = ::open(native.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 || (errno != ENOENT && errno != ENOTDIR)) {
    if (fd >= 0 && (flags & O_CREAT)) posix::NoteCreated(native);
    return fd;
  }
  const int first_err = errno;
  bool exists = false;
  const std::string resolved = posix::ResolveCaseless(native, &exists);
  if (!exists && !(flags & O_CREAT)) {
    errno = first_err;
    return -1;
  }
  fd = ::open(resolved.c_str(), flags | O_CLOEXEC, mode);
  if (fd >= 0 && !exists) posix::NoteCreated(resolved);
  return fd;
}

}  // namespace

RecordFile::~RecordFile() {
  if (fd_ >= 0) ::close(fd_);
}

void RecordFile::Attach(int fd, const AnsiString& path, int record_size) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  path_ = path;
  record_size_ = record_size;
  position_ = 0;
}

bool RecordFile::TryOpenExisting(const AnsiString& path, int record_size) {
  const int fd = OpenCaseless(posix::ToNative(path), O_RDWR);
  if (fd < 0) return false;
  struct stat st;
  // Write bits all clear: read-only, even for a user whom the system would let write.
  if (fstat(fd, &st) != 0 || (st.st_mode & 0222) == 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    errno = EACCES;
    return false;
  }
  Attach(fd, path, record_size);
  size_ = st.st_size;
  return true;
}

void RecordFile::OpenExisting(const AnsiString& path, int record_size) {
  if (!TryOpenExisting(path, record_size)) ThrowOsError(path, errno);
}

bool RecordFile::OpenExistingIfPresent(const AnsiString& path, int record_size) {
  if (TryOpenExisting(path, record_size)) return true;
  if (errno == ENOENT) return false;
  ThrowOsError(path, errno);
}

void RecordFile::Create(const AnsiString& path, int record_size) {
  const std::string native = posix::ToNative(path);
  // An existing file (in any letter case) is truncated, unless it is read-only.
  int fd = OpenCaseless(native, O_RDWR);
  if (fd >= 0) {
    struct stat st{};
    if (fstat(fd, &st) != 0 || (st.st_mode & 0222) == 0 || ftruncate(fd, 0) != 0) {
      const int err = (st.st_mode & 0222) == 0 ? EACCES : errno;
      ::close(fd);
      ThrowOsError(path, err);
    }
  } else if (errno == ENOENT) {
    fd = OpenCaseless(native, O_RDWR | O_CREAT | O_TRUNC);
  }
  if (fd < 0) ThrowOsError(path, errno);
  Attach(fd, path, record_size);
  size_ = 0;
}

int64_t RecordFile::Size() const { return SizeInBytes() / record_size_; }

int64_t RecordFile::SizeInBytes() const {
  if (fd_ < 0) ThrowIoError(path_, "ファイルが開かれていません");
  return size_;
}

void RecordFile::Seek(int64_t record) {
  if (fd_ < 0) ThrowIoError(path_, "ファイルが開かれていません");
  if (record < 0) ThrowOsError(path_, EINVAL);
  position_ = record * record_size_;
}

void RecordFile::Read(void* buffer, int64_t count) {
  const int64_t want = count * record_size_;
  if (ReadAtMost(position_, buffer, want) != want) ThrowIoError(path_, "ファイルの終わりを越えて読もうとしました");
  position_ += want;
}

int64_t RecordFile::ReadAtMost(int64_t offset, void* buffer, int64_t length) {
  if (fd_ < 0) ThrowIoError(path_, "ファイルが開かれていません");
  if (offset < 0) ThrowOsError(path_, EINVAL);
  int64_t done = 0;
  if (posix::FaultNow()) ThrowOsError(path_, EIO);
  while (done < length) {
    const ssize_t n = ::pread(fd_, static_cast<char*>(buffer) + done, length - done, offset + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowOsError(path_, errno);
    }
    if (n == 0) break;
    done += n;
    // A regular file's read comes up short only at its end: no call to learn that again.
    if (offset + done >= size_) break;
  }
  return done;
}

void RecordFile::Write(const void* buffer, int64_t count) {
  if (fd_ < 0) ThrowIoError(path_, "ファイルが開かれていません");
  const int64_t want = count * record_size_;
  int64_t done = 0;
  if (posix::FaultNow()) ThrowOsError(path_, EIO);
  while (done < want) {
    const ssize_t n = ::pwrite(fd_, static_cast<const char*>(buffer) + done, want - done, position_ + done);
    if (n > 0) {
      done += n;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    const int err = n < 0 ? errno : ENOSPC;
    // A write at the end of the file that stopped partway (a full disk) is taken back,
    // so the file keeps only the whole records it had.
    if (done > 0 && position_ >= size_) (void)ftruncate(fd_, size_);
    ThrowOsError(path_, err);
  }
  position_ += want;
  if (position_ > size_) size_ = position_;
}

void RecordFile::Close() {
  if (fd_ < 0) return;
  const int fd = fd_;
  fd_ = -1;
  const bool fault = posix::FaultNow();
  if (::close(fd) != 0 && errno != EINTR) ThrowOsError(path_, errno);
  if (fault) ThrowOsError(path_, EIO);
}

}  // namespace platform
