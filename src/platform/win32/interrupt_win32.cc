#include <windows.h>

#include "platform/interrupt.h"

namespace platform {
namespace {

// The console calls the handler on a thread of its own.
volatile LONG g_exit_code = 0;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
  if (InterlockedCompareExchange(&g_exit_code, kInterruptExitCode, 0) != 0) ExitProcess(kInterruptExitCode);
  return TRUE;
}

}  // namespace

void CatchInterrupts() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

int InterruptExitCode() { return static_cast<int>(InterlockedCompareExchange(&g_exit_code, 0, 0)); }

void ClearInterrupt() { InterlockedExchange(&g_exit_code, 0); }

bool HasTerminationRequests() { return false; }

}  // namespace platform
