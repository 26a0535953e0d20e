// The disk on Win32: every path becomes UTF-16 through code page 932 and goes to the
// W entry points, which give the native rules themselves (case-blind names, the
// read-only attribute, "\" and "/" between names); a long absolute path goes in the
// "\\?\" form (long_path.h).
#include <algorithm>
#include <cstdio>
#include <cwchar>

#include "platform/disk.h"
#include "platform/win32/long_path.h"
#include "platform/win32/wide.h"
#include "platform/win32/windows_api.h"

namespace platform {
namespace {

// Large transfers go in pieces that a DWORD can count.
constexpr int64_t kMaxChunk = int64_t{1} << 30;

// Splits a file offset into the two 32-bit halves an OVERLAPPED carries: 5 GiB (0x140000000) gives
// Offset 0x40000000 and OffsetHigh 1. Every transfer names its own position this way, so none
// depends on the handle's file pointer.
OVERLAPPED At(int64_t offset) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(offset);
  o.OffsetHigh = static_cast<DWORD>(static_cast<uint64_t>(offset) >> 32);
  return o;
}

// The calling thread's last error, to be read before another system call can replace it. A code of
// 0 becomes ERROR_GEN_FAILURE, because callers take 0 for success and would miss the failure.
OsError LastError() {
  const DWORD err = GetLastError();
  return err == 0 ? ERROR_GEN_FAILURE : static_cast<OsError>(err);
}

// Owns one open handle from construction until Close or the destructor, whichever comes first.
class Win32File : public DiskFile {
 public:
  explicit Win32File(HANDLE h) : h_(h) {}
  ~Win32File() override {
    if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
  }

  // Reads until length bytes are in or the file ends. The end is no error: the result is 0 with
  // *done below length, so callers must look at *done. After a failure *done still tells how much
  // arrived.
  OsError ReadAt(int64_t offset, void* buffer, int64_t length, int64_t* done) override {
    *done = 0;
    if (offset < 0 || length < 0) return ERROR_NEGATIVE_SEEK;
    // A request of 2.5 GiB takes three rounds, of 1, 1 and 0.5 GiB, each starting where *done
    // stands.
    while (*done < length) {
      OVERLAPPED o = At(offset + *done);
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min(length - *done, kMaxChunk));
      if (!ReadFile(h_, static_cast<char*>(buffer) + *done, want, &n, &o)) {
        const DWORD err = GetLastError();
        // Reading at or past the end with an OVERLAPPED offset fails with this code instead of
        // giving 0 bytes; both ways of meeting the end leave the loop alike.
        if (err == ERROR_HANDLE_EOF) break;
        return static_cast<OsError>(err);
      }
      if (n == 0) break;
      *done += n;
    }
    return 0;
  }

  // Writes all of length or returns an error, with *done counting what was written before it.
  OsError WriteAt(int64_t offset, const void* buffer, int64_t length, int64_t* done) override {
    *done = 0;
    if (offset < 0 || length < 0) return ERROR_NEGATIVE_SEEK;
    while (*done < length) {
      OVERLAPPED o = At(offset + *done);
      DWORD n = 0;
      const DWORD want = static_cast<DWORD>(std::min(length - *done, kMaxChunk));
      if (!WriteFile(h_, static_cast<const char*>(buffer) + *done, want, &n, &o)) return LastError();
      // A write that succeeds with no bytes would repeat this loop for ever, so it is reported as
      // a full disk.
      if (n == 0) return ERROR_DISK_FULL;
      *done += n;
    }
    return 0;
  }

  // Sets the length either way: a size beyond the present end extends the file. It moves the file
  // pointer, which ReadAt and WriteAt do not use.
  OsError Truncate(int64_t size) override {
    LARGE_INTEGER to;
    to.QuadPart = size;
    if (!SetFilePointerEx(h_, to, nullptr, FILE_BEGIN) || !SetEndOfFile(h_)) return LastError();
    return 0;
  }

  OsError Sync() override { return FlushFileBuffers(h_) ? 0 : LastError(); }

  // Closes early so that the caller learns of a failure, which the destructor would drop. The
  // member is cleared before the call, so the destructor does not close the handle again, and a
  // second Close returns 0.
  OsError Close() override {
    if (h_ == INVALID_HANDLE_VALUE) return 0;
    const HANDLE h = h_;
    h_ = INVALID_HANDLE_VALUE;
    return CloseHandle(h) ? 0 : LastError();
  }

 private:
  HANDLE h_;
};

// A read-only file refuses writing. The attribute is looked at here as well, because
// the system lets a process with the right to override it (Wine run as root) write.
bool ReadOnly(const BY_HANDLE_FILE_INFORMATION& info) { return (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0; }

// Why CreateFileW failed: a folder refuses access, and is said to be a folder.
OsError OpenError(const std::wstring& path) {
  // Saved first, since GetFileAttributesW below may overwrite the last error.
  const OsError err = LastError();
  if (err != ERROR_ACCESS_DENIED) return err;
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return ErrorOf(ErrorKind::kIsFolder);
  return err;
}

bool EndsInSeparator(const std::wstring& w) { return !w.empty() && (w.back() == L'\\' || w.back() == L'/'); }

// The named semaphore of a folder, one count: the object lives while some process has
// it open, so the count comes back when the holder ends, however it ends.
class Win32FolderLock : public FolderLock {
 public:
  explicit Win32FolderLock(HANDLE h) : h_(h) {}
  ~Win32FolderLock() override {
    // Closing a handle does not give back a semaphore's count, so it is released while the handle
    // is still open. LockFolder makes this object only after its wait took the count, so one
    // release matches one wait.
    ReleaseSemaphore(h_, 1, nullptr);
    CloseHandle(h_);
  }

 private:
  HANDLE h_;
};

// The final path of an open handle, without the "\\?\" the system puts before it.
OsError FinalPath(const std::wstring& path, std::wstring* final_path) {
  // Access 0 is enough to ask for the name and does not conflict with other openers;
  // FILE_FLAG_BACKUP_SEMANTICS is what lets CreateFileW open a folder. The path must exist.
  const HANDLE h = CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return LastError();
  std::wstring buffer(512, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  // On success n is the length without the terminator, so it is below the buffer's size; otherwise
  // it is the size needed, and the call is made again with more room.
  if (n >= buffer.size()) {
    buffer.resize(n + 1);
    n = GetFinalPathNameByHandleW(h, buffer.data(), static_cast<DWORD>(buffer.size()), FILE_NAME_NORMALIZED);
  }
  // Taken before CloseHandle, which could change the last error.
  const OsError err = n == 0 ? LastError() : 0;
  CloseHandle(h);
  if (err != 0) return err;
  buffer.resize(n);
  // The UNC prefix is tested first because the shorter one matches it too: "\\?\UNC\srv\share"
  // becomes "\\srv\share", and "\\?\C:\data" becomes "C:\data". Trailing separators then go, but
  // not below three characters, so "C:\" stays a root and does not turn into "C:", the drive's
  // current folder.
  if (buffer.rfind(L"\\\\?\\UNC\\", 0) == 0)
    buffer = L"\\\\" + buffer.substr(8);
  else if (buffer.rfind(L"\\\\?\\", 0) == 0)
    buffer = buffer.substr(4);
  while (buffer.size() > 3 && (buffer.back() == L'\\' || buffer.back() == L'/')) buffer.pop_back();
  *final_path = buffer;
  return 0;
}

class Win32Disk : public Disk {
 public:
  // Opens an existing file and reports its size. *file and *size are set only on success. Others
  // may read and write the file meanwhile, but without FILE_SHARE_DELETE they cannot delete or
  // rename it while the handle is open.
  OsError Open(const AnsiString& path, OpenMode mode, std::unique_ptr<DiskFile>* file, int64_t* size) override {
    const std::wstring w = win32::ApiPath(path);
    const DWORD access = mode == OpenMode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    const HANDLE h = CreateFileW(w.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return OpenError(w);
    BY_HANDLE_FILE_INFORMATION info;
    OsError err = 0;
    if (!GetFileInformationByHandle(h, &info))  // not a file on a disk (a device)
      err = ERROR_ACCESS_DENIED;
    else if (mode == OpenMode::kReadWrite && ReadOnly(info))
      err = ERROR_ACCESS_DENIED;
    if (err != 0) {
      CloseHandle(h);
      return err;
    }
    *size = static_cast<int64_t>((uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
    *file = std::make_unique<Win32File>(h);
    return 0;
  }

  OsError Create(const AnsiString& path, std::unique_ptr<DiskFile>* file) override {
    const std::wstring w = win32::ApiPath(path);
    // Opened without truncating, so that a read-only file is refused before it is
    // emptied; an existing file is emptied after the look.
    const HANDLE h = CreateFileW(w.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return OpenError(w);
    // With OPEN_ALWAYS a successful open sets this code when the file was already there, so it has
    // to be read before any other call. A new file skips the block, being empty already.
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      BY_HANDLE_FILE_INFORMATION info;
      OsError err = 0;
      if (!GetFileInformationByHandle(h, &info))
        err = LastError();
      else if (ReadOnly(info))
        err = ERROR_ACCESS_DENIED;
      else if (!SetEndOfFile(h))
        err = LastError();
      if (err != 0) {
        CloseHandle(h);
        return err;
      }
    }
    *file = std::make_unique<Win32File>(h);
    return 0;
  }

  OsError CreateNew(const AnsiString& path, std::unique_ptr<DiskFile>* file) override {
    // CREATE_NEW refuses any name that is there, a reparse point included, which it
    // does not follow; names are matched without regard to case by the system itself.
    const HANDLE h =
        CreateFileW(win32::ApiPath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    // An existing name comes back as ERROR_FILE_EXISTS, which KindOf maps to kExists.
    if (h == INVALID_HANDLE_VALUE) return LastError();
    *file = std::make_unique<Win32File>(h);
    return 0;
  }

  OsError MayCreateIn(const AnsiString& folder) override {
    // The folder opened for the right to add a file to it, which its access control
    // list grants or refuses; nothing is made.
    std::wstring w = win32::ApiPath(folder);
    while (w.size() > 3 && EndsInSeparator(w)) w.pop_back();
    // Looked at first because FILE_ADD_FILE on a folder is the same bit as the right to write data
    // on a file: an ordinary file would open below and pass for a folder.
    const DWORD attributes = GetFileAttributesW(w.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ERROR_DIRECTORY;
    const HANDLE h = CreateFileW(w.c_str(), FILE_ADD_FILE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE) return LastError();
    CloseHandle(h);
    return 0;
  }

  // A path whose attributes cannot be read gives the PathInfo as it was constructed, without an
  // error code. The size is filled in for files only; mode and modified hold the raw attribute
  // bits and FILETIME ticks, the form SetAttributes takes back.
  PathInfo Stat(const AnsiString& path) override {
    PathInfo info;
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(win32::ApiPath(path).c_str(), GetFileExInfoStandard, &data)) return info;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      info.type = PathInfo::Type::kFolder;
    } else if (data.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) {
      info.type = PathInfo::Type::kOther;
    } else {
      info.type = PathInfo::Type::kFile;
      info.size = static_cast<int64_t>((uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow);
    }
    info.read_only = (data.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
    info.mode = data.dwFileAttributes;
    info.modified = static_cast<int64_t>((uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                                         data.ftLastWriteTime.dwLowDateTime);
    return info;
  }

  OsError CreateFolder(const AnsiString& path) override {
    return CreateDirectoryW(win32::ApiPath(path).c_str(), nullptr) ? 0 : LastError();
  }

  OsError CopyFile(const AnsiString& source, const AnsiString& target, PathInfo* made = nullptr) override {
    const std::wstring to = win32::ApiPath(target);
    // CopyFileW keeps the source's time and attributes and refuses an existing target.
    // What a failed copy leaves is removed, unless the target was there before.
    const bool existed = GetFileAttributesW(to.c_str()) != INVALID_FILE_ATTRIBUTES;
    if (CopyFileW(win32::ApiPath(source).c_str(), to.c_str(), TRUE)) {
      if (made) *made = Stat(target);
      return 0;
    }
    // Kept before the cleanup calls below replace it. The kExists test also spares a target that
    // appeared between the look above and the copy.
    const OsError err = LastError();
    if (!existed && KindOf(err) != ErrorKind::kExists) {
      // The partial copy may already carry the source's read-only attribute, which would make
      // DeleteFileW refuse it.
      SetFileAttributesW(to.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileW(to.c_str());
    }
    return err;
  }

  OsError DeleteFile(const AnsiString& path) override {
    return DeleteFileW(win32::ApiPath(path).c_str()) ? 0 : LastError();
  }

  OsError RemoveFolder(const AnsiString& path) override {
    return RemoveDirectoryW(win32::ApiPath(path).c_str()) ? 0 : LastError();
  }

  // Fills names with the entries in code page 932, in the order the system gives them. An error in
  // mid-listing leaves the names found so far.
  OsError ListFolder(const AnsiString& path, std::vector<AnsiString>* names) override {
    names->clear();
    // The separator is looked for after decoding: the 5C that ends a double-byte
    // character is no separator.
    std::wstring pattern = win32::ApiPath(path);
    // An empty path gets no separator, so the pattern is "*" in the current folder and not "\*" in
    // the root.
    if (!pattern.empty() && !EndsInSeparator(pattern)) pattern += L'\\';
    pattern += L'*';
    WIN32_FIND_DATAW data;
    const HANDLE h = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch, nullptr,
                                      FIND_FIRST_EX_LARGE_FETCH);
    if (h == INVALID_HANDLE_VALUE) {
      const OsError err = LastError();
      return err == ERROR_FILE_NOT_FOUND ? 0 : err;  // nothing matched: an empty folder
    }
    do {
      const std::wstring_view name = data.cFileName;
      // In a do-while loop continue goes to the condition, so the next entry is still fetched.
      if (name == L"." || name == L"..") continue;
      names->push_back(win32::Narrow(name));
    } while (FindNextFileW(h, &data));
    // The loop ends on the last entry and on a failure alike; only the error code tells them
    // apart, and it must be read before FindClose.
    const OsError err = GetLastError() == ERROR_NO_MORE_FILES ? 0 : LastError();
    FindClose(h);
    return err;
  }

  // Replaces an existing target file. Without MOVEFILE_COPY_ALLOWED a move of a file to another
  // volume fails and is not turned into a copy.
  OsError Rename(const AnsiString& from, const AnsiString& to) override {
    return MoveFileExW(win32::ApiPath(from).c_str(), win32::ApiPath(to).c_str(), MOVEFILE_REPLACE_EXISTING)
               ? 0
               : LastError();
  }

  // Widen is used here, not ApiPath, so a long path is shown without the "\\?\" prefix.
  std::string NativePath(const AnsiString& path) override {
    std::wstring w = win32::Widen(path);
    if (w.empty()) return {};
    // Windows' own form: every separator a backslash, whichever the path was typed with.
    for (wchar_t& c : w)
      if (c == L'/') c = L'\\';
    // One UTF-16 unit needs at most three UTF-8 bytes, and a surrogate pair takes four for two
    // units, so the result fits.
    std::string out(w.size() * 3, '\0');
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(),
                                      static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(n > 0 ? n : 0);
    return out;
  }

  OsError CanonicalPath(const AnsiString& path, AnsiString* canonical) override {
    std::wstring final_path;
    if (const OsError err = FinalPath(win32::Widen(path), &final_path)) return err;
    *canonical = win32::Narrow(final_path);
    return 0;
  }

  // Takes the folder's lock without waiting, or returns ERROR_BUSY while another holder has it, in
  // this process or another of the same session. The lock lasts as long as the returned object.
  OsError LockFolder(const AnsiString& path, std::unique_ptr<FolderLock>* lock) override {
    std::wstring final_path;
    if (const OsError err = FinalPath(win32::Widen(path), &final_path)) return err;
    // Spellings such as "C:\Data" and "c:\data\" must reach the same semaphore, so the final path
    // is lower-cased before it is hashed.
    CharLowerBuffW(final_path.data(), static_cast<DWORD>(final_path.size()));
    uint64_t hash = 14695981039346656037ull;  // FNV-1a of the folder's name in lower case
    for (wchar_t c : final_path) hash = (hash ^ static_cast<uint16_t>(c)) * 1099511628211ull;
    wchar_t name[64];
    swprintf(name, 64, L"Local\\orvane2pellux-%016llx", static_cast<unsigned long long>(hash));
    const HANDLE h = CreateSemaphoreW(nullptr, 1, 1, name);
    if (h == nullptr) return LastError();
    // A timeout of 0 only tries: the first caller takes the single count, and a later one times
    // out at once.
    if (WaitForSingleObject(h, 0) != WAIT_OBJECT_0) {
      CloseHandle(h);
      return ERROR_BUSY;
    }
    *lock = std::make_unique<Win32FolderLock>(h);
    return 0;
  }

  // Sets the last-write time, then the attributes, from values as Stat reports them. If the time
  // fails, the attributes are left alone.
  OsError SetAttributes(const AnsiString& path, int64_t mode, int64_t modified) override {
    const std::wstring w = win32::Widen(path);
    // Without FILE_FLAG_BACKUP_SEMANTICS a folder is refused here, and OpenError turns that into
    // kIsFolder.
    const HANDLE h = CreateFileW(w.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return OpenError(w);
    FILETIME time;
    time.dwLowDateTime = static_cast<DWORD>(modified);
    time.dwHighDateTime = static_cast<DWORD>(static_cast<uint64_t>(modified) >> 32);
    const bool timed = SetFileTime(h, nullptr, nullptr, &time);
    const OsError err = timed ? 0 : LastError();
    CloseHandle(h);
    if (err != 0) return err;
    // A mode from Stat can hold bits that describe the file but cannot be set this way, such as
    // compressed or reparse point; they are masked off. If nothing remains, FILE_ATTRIBUTE_NORMAL
    // stands for no attributes: 0x80 masks to 0 and goes out as 0x80 again.
    const DWORD settable = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                           FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
    const DWORD attributes = static_cast<DWORD>(mode) & settable;
    return SetFileAttributesW(w.c_str(), attributes == 0 ? FILE_ATTRIBUTE_NORMAL : attributes) ? 0 : LastError();
  }
};

}  // namespace

// Folds many system codes into the kinds callers act on, so a sharing violation counts as refused
// access. Codes not listed give kOther, and so does 0, so success must be tested first.
ErrorKind KindOf(OsError err) {
  switch (err) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ErrorKind::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return ErrorKind::kAccessDenied;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::kExists;
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
    case ERROR_INVALID_NAME:
      return ErrorKind::kInvalid;
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_CRC:
    case ERROR_IO_DEVICE:
    case ERROR_SECTOR_NOT_FOUND:
      return ErrorKind::kIo;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ErrorKind::kNoSpace;
    case win32::kErrorDirectoryNotSupported:
      return ErrorKind::kIsFolder;
    case ERROR_BUSY:
      return ErrorKind::kBusy;
    default:
      return ErrorKind::kOther;
  }
}

// One representative code for each kind, chosen so that KindOf gives the same kind back. The
// reverse does not hold: ERROR_CRC goes to kIo and returns as ERROR_IO_DEVICE.
OsError ErrorOf(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::kNotFound:
      return ERROR_FILE_NOT_FOUND;
    case ErrorKind::kAccessDenied:
      return ERROR_ACCESS_DENIED;
    case ErrorKind::kExists:
      return ERROR_FILE_EXISTS;
    case ErrorKind::kInvalid:
      return ERROR_INVALID_PARAMETER;
    case ErrorKind::kIo:
      return ERROR_IO_DEVICE;
    case ErrorKind::kNoSpace:
      return ERROR_DISK_FULL;
    case ErrorKind::kIsFolder:
      return win32::kErrorDirectoryNotSupported;
    case ErrorKind::kBusy:
      return ERROR_BUSY;
    case ErrorKind::kOther:
      break;
  }
  return ERROR_GEN_FAILURE;
}

// Compares the names only, ignoring case by the system's own table and not by a locale. The disk
// is not touched, so both paths should already come from CanonicalPath.
bool SameCanonicalPath(const AnsiString& a, const AnsiString& b) {
  const std::wstring wa = win32::Widen(a), wb = win32::Widen(b);
  return CompareStringOrdinal(wa.data(), static_cast<int>(wa.size()), wb.data(), static_cast<int>(wb.size()), TRUE) ==
         CSTR_EQUAL;
}

// Clears the read-only bit and keeps the rest: 0x21 becomes 0x20, and 0x01 becomes 0, which
// SetAttributes writes as FILE_ATTRIBUTE_NORMAL.
int64_t WritableMode(int64_t mode) { return mode & ~int64_t{FILE_ATTRIBUTE_READONLY}; }

// One object for the whole process, made at the first call; Win32Disk has no fields, so its
// callers share no state through it.
Disk& NativeDisk() {
  static Win32Disk disk;
  return disk;
}

}  // namespace platform
