// The recorder's 16-byte date and time, its 64-bit file-time form and the time stamp text.
#pragma once

#include <cstdint>
#include <string>

namespace playback {

// Eight u16 fields: year, month, day of week, day, hour, minute, second, millisecond.
struct SystemTime {
  uint16_t year = 0;
  uint16_t month = 0;
  uint16_t dayOfWeek = 0;
  uint16_t day = 0;
  uint16_t hour = 0;
  uint16_t minute = 0;
  uint16_t second = 0;
  uint16_t millisecond = 0;

  static SystemTime Read(const uint8_t* bytes);  // 16 bytes, little-endian
  void Write(uint8_t* out) const;
  bool operator==(const SystemTime&) const = default;
};

// 100-nanosecond intervals since 1601-01-01 00:00. The recorder's times come from its own
// clock and may be nonsense; fields out of range are brought into range (month 1-12, day
// 1-31, hour 0-23, minute and second 0-59, millisecond 0-999, year at most 30000) instead of
// failing, so that a bad file description still gives a usable, bounded time.
int64_t ToFileTime(const SystemTime& time);
// Times before 1601 give 1601-01-01 00:00:00.000. The day of week is filled in.
SystemTime FromFileTime(int64_t file_time);

// start + (end - start) * index / count on file times, with signed division; the product is
// computed wide enough not to overflow. `count` must not be 0.
int64_t InterpolateFileTime(int64_t start, int64_t end, int64_t index, int64_t count);

// "%04d/%02d/%02d %02d:%02d:%02d": year, month, day, hour, minute, second.
std::string FormatTimeStamp(const SystemTime& time);

}  // namespace playback
