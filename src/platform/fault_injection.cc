#include "platform/fault_injection.h"

#include <cstdlib>

#include "platform/fault_point.h"

namespace platform {
namespace {
int64_t g_count = 0;
int64_t g_fail_at = 0;  // absolute operation number that fails; 0: none
int64_t g_exit_at = 0;  // absolute operation number that ends the process; 0: none
int g_exit_code = 0;
}  // namespace

void FailFileOperationAt(int64_t n) { g_fail_at = n > 0 ? g_count + n : 0; }
void ExitAtFileOperation(int64_t n, int exit_code) {
  g_exit_at = n > 0 ? g_count + n : 0;
  g_exit_code = exit_code;
}
int64_t FileOperationCount() { return g_count; }

bool FaultNow() {
  ++g_count;
  if (g_exit_at != 0 && g_count == g_exit_at) std::_Exit(g_exit_code);  // no buffer is written out
  if (g_fail_at != 0 && g_count == g_fail_at) {
    g_fail_at = 0;
    return true;
  }
  return false;
}

}  // namespace platform
