/*
 * Reads the local wall clock once and joins its date and its time of day, milliseconds included,
 * into one TDateTime.
 */
#include "platform/datetime.h"
#include "platform/win32/windows_api.h"

namespace platform {

TDateTime SystemNow() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  TDateTime d = 0, t = 0;
  TryEncodeDate(st.wYear, st.wMonth, st.wDay, &d);
  TryEncodeTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds, &t);
  return ComposeDateTime(d, t);
}

}  // namespace platform
