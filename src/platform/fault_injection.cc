#include "platform/fault_injection.h"

#include "platform/fault_point.h"

namespace platform {
namespace {
int64_t g_count = 0;
int64_t g_fail_at = 0;  // absolute operation number that fails; 0: none
}  // namespace

void FailFileOperationAt(int64_t n) { g_fail_at = n > 0 ? g_count + n : 0; }
int64_t FileOperationCount() { return g_count; }

bool FaultNow() {
  ++g_count;
  if (g_fail_at != 0 && g_count == g_fail_at) {
    g_fail_at = 0;
    return true;
  }
  return false;
}

}  // namespace platform
