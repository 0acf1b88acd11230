// The system clock broken down in UTC.
#include "media/snapshot/utc_time.h"

#include <time.h>

namespace media {

// Reads the real-time clock once, so that all the fields belong to the same instant.
UtcTime SystemUtcNow() {
  timespec now = {};
  clock_gettime(CLOCK_REALTIME, &now);
  tm parts = {};
  gmtime_r(&now.tv_sec, &parts);
  UtcTime t;
  // tm counts years from 1900 and months from 0.
  t.year = parts.tm_year + 1900;
  t.month = parts.tm_mon + 1;
  t.day = parts.tm_mday;
  t.hour = parts.tm_hour;
  t.minute = parts.tm_min;
  t.second = parts.tm_sec;
  // Division truncates, so 999999999 ns gives 999 and never 1000.
  t.millisecond = static_cast<int>(now.tv_nsec / 1000000);
  return t;
}

}  // namespace media
