// ClockNow and PutTimeRecord.
#include "sim/time_record.h"

#include <chrono>
#include <ctime>

#include "live/byte_order.h"

namespace sim {

// Splits one reading of the system clock into eight local-time fields, which PutTimeRecord then
// lays out two bytes apart.
TimeRecord ClockNow() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  // Comes from the same reading as the seconds, so the two agree: 12345 ms since the epoch leaves
  // 345.
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts years from 1900 and months from 0, so tm_mon 11 becomes 12.
  return TimeRecord{
      static_cast<uint16_t>(local.tm_year + 1900), static_cast<uint16_t>(local.tm_mon + 1),
      static_cast<uint16_t>(local.tm_wday),        static_cast<uint16_t>(local.tm_mday),
      static_cast<uint16_t>(local.tm_hour),        static_cast<uint16_t>(local.tm_min),
      static_cast<uint16_t>(local.tm_sec),         static_cast<uint16_t>(ms.count())};
}

void PutTimeRecord(uint8_t* out, const TimeRecord& time) {
  for (size_t i = 0; i < time.size(); ++i) live::PutU16(out + 2 * i, time[i]);
}

}  // namespace sim
