/*
 * Asks Windows for the process's handle count; n stays 0 if the call fails.
 */
#include <windows.h>

#include "support/open_handles.h"

int OpenHandles() {
  DWORD n = 0;
  GetProcessHandleCount(GetCurrentProcess(), &n);
  return static_cast<int>(n);
}
