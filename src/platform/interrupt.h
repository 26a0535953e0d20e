#pragma once
// Stopping a run from outside: Ctrl-C or a termination request (SIGINT and SIGTERM on
// POSIX; Ctrl-C and Ctrl-Break in a Windows console). The first request only sets a
// flag, which the run looks at after each record; the second ends the process at once
// with the same exit code.
namespace platform {

inline constexpr int kInterruptExitCode = 130;  // Ctrl-C, Ctrl-Break
inline constexpr int kTerminateExitCode = 143;  // a termination request

// Starts catching the requests for the rest of the process.
void CatchInterrupts();
// 0 while no request came; else the exit code for the first one.
int InterruptExitCode();
// Forgets a request that came (tests).
void ClearInterrupt();
// Whether the platform has termination requests (SIGTERM on POSIX), and with them the
// exit code kTerminateExitCode; a Windows console has only Ctrl-C and Ctrl-Break.
bool HasTerminationRequests();

}  // namespace platform
