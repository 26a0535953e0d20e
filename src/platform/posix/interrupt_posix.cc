/*
 * The first SIGINT or SIGTERM only records an exit code for the program to poll; another one
 * arriving before ClearInterrupt ends the process at once with the code already recorded.
 */
#include <signal.h>
#include <unistd.h>

#include "platform/interrupt.h"

namespace platform {
namespace {

volatile sig_atomic_t g_exit_code = 0;

void OnSignal(int signal) {
  const int code = signal == SIGTERM ? kTerminateExitCode : kInterruptExitCode;
  // _exit may be called from a signal handler; exit may not.
  if (g_exit_code != 0) _exit(g_exit_code);
  g_exit_code = code;
}

}  // namespace

void CatchInterrupts() {
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;  // a file operation under way completes
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

int InterruptExitCode() { return g_exit_code; }

void ClearInterrupt() { g_exit_code = 0; }

bool HasTerminationRequests() { return true; }

}  // namespace platform
