#include "platform/disk.h"

namespace platform {
namespace {
Disk* g_current = nullptr;  // nullptr: the native disk
}  // namespace

Disk& CurrentDisk() { return g_current ? *g_current : NativeDisk(); }

ScopedDisk::ScopedDisk(Disk& disk) : previous_(g_current) { g_current = &disk; }
ScopedDisk::~ScopedDisk() { g_current = previous_; }

}  // namespace platform
