// Conversions between the recorder's date fields and 64-bit file times.
#include "playback/system_time.h"

#include <algorithm>
#include <cstdio>

#include "live/byte_order.h"

namespace playback {

namespace {

constexpr int64_t kTicksPerMs = 10000;
constexpr int64_t kTicksPerDay = 86400LL * 1000 * kTicksPerMs;

// Days from 1970-01-01 to a proleptic Gregorian date (Howard Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, int64_t m, int64_t d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int64_t* y, int64_t* m, int64_t* d) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  *d = doy - (153 * mp + 2) / 5 + 1;
  *m = mp + (mp < 10 ? 3 : -9);
  *y = yoe + era * 400 + (*m <= 2);
}

const int64_t kEpoch1601 = DaysFromCivil(1601, 1, 1);

}  // namespace

SystemTime SystemTime::Read(const uint8_t* bytes) {
  SystemTime t;
  uint16_t* fields[] = {&t.year, &t.month,  &t.dayOfWeek, &t.day,
                        &t.hour, &t.minute, &t.second,    &t.millisecond};
  for (int i = 0; i < 8; ++i) *fields[i] = live::GetU16(bytes + 2 * i);
  return t;
}

void SystemTime::Write(uint8_t* out) const {
  const uint16_t fields[] = {year, month, dayOfWeek, day, hour, minute, second, millisecond};
  for (int i = 0; i < 8; ++i) live::PutU16(out + 2 * i, fields[i]);
}

int64_t ToFileTime(const SystemTime& t) {
  const int64_t month = std::clamp<int64_t>(t.month, 1, 12);
  const int64_t day = std::clamp<int64_t>(t.day, 1, 31);
  // File times end in the year 30828; a larger year would overflow them.
  const int64_t year = std::min<int64_t>(t.year, 30000);
  const int64_t days = DaysFromCivil(year, month, day) - kEpoch1601;
  const int64_t ms = ((std::min<int64_t>(t.hour, 23) * 60 + std::min<int64_t>(t.minute, 59)) * 60 +
                      std::min<int64_t>(t.second, 59)) *
                         1000 +
                     std::min<int64_t>(t.millisecond, 999);
  return days * kTicksPerDay + ms * kTicksPerMs;
}

SystemTime FromFileTime(int64_t file_time) {
  if (file_time < 0) file_time = 0;
  const int64_t days = file_time / kTicksPerDay;
  int64_t ms = (file_time % kTicksPerDay) / kTicksPerMs;
  int64_t y, m, d;
  CivilFromDays(days + kEpoch1601, &y, &m, &d);
  SystemTime t;
  // A year past 65535 cannot come from two 16-bit years; the clamp only keeps the cast honest.
  t.year = static_cast<uint16_t>(std::min<int64_t>(y, 65535));
  t.month = static_cast<uint16_t>(m);
  t.day = static_cast<uint16_t>(d);
  // 1601-01-01 was a Monday; Sunday is 0.
  t.dayOfWeek = static_cast<uint16_t>((days + 1) % 7);
  t.millisecond = static_cast<uint16_t>(ms % 1000);
  ms /= 1000;
  t.second = static_cast<uint16_t>(ms % 60);
  ms /= 60;
  t.minute = static_cast<uint16_t>(ms % 60);
  t.hour = static_cast<uint16_t>(ms / 60);
  return t;
}

int64_t InterpolateFileTime(int64_t start, int64_t end, int64_t index, int64_t count) {
  // Times from a recorder can be anything; the product needs more than 64 bits.
  const __int128 span = static_cast<__int128>(end) - start;
  const __int128 t = start + span * index / count;
  if (t > INT64_MAX) return INT64_MAX;
  if (t < INT64_MIN) return INT64_MIN;
  return static_cast<int64_t>(t);
}

std::string FormatTimeStamp(const SystemTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

}  // namespace playback
