#pragma once
// Fault injection for the tests of interrupted and failing runs: the file layer counts
// its operations (opening, reading, writing, closing, creating a folder, copying,
// deleting) and can be told to fail one of them as the disk would, with an
// input/output error, or to end the process there.
#include <cstdint>

namespace platform {

// The n-th file operation from now (n >= 1) fails with EIO; 0 turns it off.
void FailFileOperationAt(int64_t n);
// The n-th file operation from now (n >= 1) ends the process at once with exit_code,
// before the operation reaches the disk, as a kill would; 0 turns it off.
void ExitAtFileOperation(int64_t n, int exit_code);
// Operations counted since the program started.
int64_t FileOperationCount();

}  // namespace platform
