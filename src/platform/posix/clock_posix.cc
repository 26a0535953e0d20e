/*
 * Reads the system clock and composes local date and time to the millisecond.
 */
#include <sys/time.h>

#include <ctime>

#include "platform/datetime.h"

namespace platform {

TDateTime SystemNow() {
  timeval tv;
  gettimeofday(&tv, nullptr);
  tm local;
  localtime_r(&tv.tv_sec, &local);
  TDateTime d = 0, t = 0;
  TryEncodeDate(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, &d);
  // A leap second, 60, is held at 59; 999999 microseconds give 999 milliseconds.
  TryEncodeTime(local.tm_hour, local.tm_min, local.tm_sec > 59 ? 59 : local.tm_sec, static_cast<int>(tv.tv_usec / 1000),
                &t);
  return ComposeDateTime(d, t);
}

}  // namespace platform
