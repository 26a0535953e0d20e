/*
 * Answers whether a file exists, makes folders, copies and deletes files, and maps paths for
 * callers who name them in any letter case. Each path is made native, then matched to the name on
 * disk; successful changes are noted through native_path, so later lookups agree with the disk.
 * Failures come back as a plain false, without the reason. The program's folder is held in two
 * globals, filled on first request or by the setter.
 */
#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/codepage.h"
#include "platform/file_services.h"
#include "platform/posix/fault_point.h"
#include "platform/posix/native_path.h"

namespace platform {
namespace {

AnsiString g_program_folder;
bool g_program_folder_set = false;

// The native path of an existing entry, found without regard to case; empty when none.
std::string FindExisting(const AnsiString& path, struct stat* st) {
  std::string native = posix::ToNative(path);
  if (stat(native.c_str(), st) == 0) return native;
  // Only a missing name or folder is worth a search in other letter cases; any other error ends
  // the lookup.
  if (errno != ENOENT && errno != ENOTDIR) return {};
  bool exists = false;
  native = posix::ResolveCaseless(native, &exists);
  if (!exists || stat(native.c_str(), st) != 0) return {};
  return native;
}

// Copies `size` bytes through the kernel (no user-space buffer where it can).
bool CopyBytes(int in, int out, off_t size) {
  off_t left = size;
  bool fallback = false;
  while (left > 0) {
    // Null offsets make both calls use and advance the descriptors' own positions, so sendfile
    // carries on where this stopped: with 60 of 100 bytes copied, it starts at byte 60 with 40
    // left.
    ssize_t n = fallback ? -1 : copy_file_range(in, nullptr, out, nullptr, left, 0);
    if (n < 0 && (fallback || errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
      fallback = true;
      n = sendfile(out, in, nullptr, left);
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;  // the source shrank meanwhile: what it holds is copied
    left -= n;
  }
  return true;
}

}  // namespace

bool FileExists(const AnsiString& path) {
  struct stat st;
  return !FindExisting(path, &st).empty() && S_ISREG(st.st_mode);
}

bool CreateDir(const AnsiString& path) {
  // Asked before any work, so an injected fault leaves the disk untouched.
  if (posix::FaultNow()) return false;
  std::string native = posix::ToNative(path);
  bool exists = false;
  native = posix::ResolveCaseless(native, &exists);
  if (exists) return false;
  if (mkdir(native.c_str(), 0777) != 0) return false;
  posix::NoteCreated(native);
  return true;
}

bool CopyFileNoOverwrite(const AnsiString& source, const AnsiString& target) {
  if (posix::FaultNow()) return false;
  struct stat st;
  const std::string from = FindExisting(source, &st);
  if (from.empty() || !S_ISREG(st.st_mode)) return false;
  bool exists = false;
  const std::string to = posix::ResolveCaseless(posix::ToNative(target), &exists);
  if (exists) return false;
  const int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  // O_EXCL also refuses a target that appeared after the lookup above.
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (out < 0) {
    close(in);
    return false;
  }
  posix::NoteCreated(to);
  bool ok = CopyBytes(in, out, st.st_size);
  // The copy keeps the source's modification time, as the original system's copy does.
  if (ok) {
    // Set after the last byte, since writing would change the modification time again.
    const timespec times[2] = {st.st_atim, st.st_mtim};
    futimens(out, times);
  }
  close(in);
  if (close(out) != 0) ok = false;
  // The target was created by this call, so removing the partial copy destroys no earlier file.
  if (!ok) {
    unlink(to.c_str());
    posix::NoteRemoved(to);
  }
  return ok;
}

bool DeleteFile(const AnsiString& path) {
  if (posix::FaultNow()) return false;
  std::string native = posix::ToNative(path);
  if (unlink(native.c_str()) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) return false;
    bool exists = false;
    native = posix::ResolveCaseless(native, &exists);
    if (!exists || unlink(native.c_str()) != 0) return false;
  }
  posix::NoteRemoved(native);
  return true;
}

AnsiString ProgramFolder() {
  if (!g_program_folder_set) {
    char buf[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string exe = n > 0 ? std::string(buf, n) : std::string("./");
    // Keeps the final slash: "/opt/app/run" becomes "/opt/app/".
    exe.erase(exe.rfind('/') + 1);
    auto ansi = Utf8ToCp932(exe);
    g_program_folder = ansi ? *ansi : exe;
    g_program_folder_set = true;
  }
  return g_program_folder;
}

void SetProgramFolder(const AnsiString& folder) {
  g_program_folder = folder;
  g_program_folder_set = true;
}

std::string NativePath(const AnsiString& path) {
  // Required by the call but ignored: a path is returned for a missing entry too.
  bool exists = false;
  return posix::ResolveCaseless(posix::ToNative(path), &exists);
}

}  // namespace platform
