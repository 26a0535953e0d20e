/*
 * Counts the entries of /proc/self/fd. The directory's own descriptor, "." and ".." are counted
 * too, so only the difference between two calls means something.
 */
#include <dirent.h>

#include "support/open_handles.h"

int OpenHandles() {
  int n = 0;
  if (DIR* d = opendir("/proc/self/fd")) {
    while (readdir(d)) ++n;
    closedir(d);
  }
  return n;
}
