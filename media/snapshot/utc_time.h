// The moment a snapshot is taken, in UTC to the millisecond, and where it comes from.
#pragma once

#include <functional>

namespace media {

// The fields of the device's system time that name a snapshot.
struct UtcTime {
  int year = 0;
  int month = 0;  // 1..12
  int day = 0;    // 1..31
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;
};

// A source of the current time; tests give a fixed one.
using UtcClock = std::function<UtcTime()>;

// The system clock, in UTC (never the local time).
UtcTime SystemUtcNow();

}  // namespace media
