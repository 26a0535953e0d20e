#pragma once
// Counts one file operation; true when the injected fault falls on it. Called by the
// record files and the file services before each operation reaches the disk.
namespace platform {
bool FaultNow();
}
