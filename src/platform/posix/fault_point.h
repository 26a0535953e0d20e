#pragma once
// Counts one file operation; true when the injected fault falls on it.
namespace platform::posix {
bool FaultNow();
}
