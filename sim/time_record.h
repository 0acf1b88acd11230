// The recorder's clock as the 16-byte time record of frame headers and input reports.
#pragma once

#include <cstdint>

#include "sim/recorder_config.h"

namespace sim {

// Local time now: year, month (1-12), day of week (0 = Sunday), day, hour, minute, second,
// millisecond.
TimeRecord ClockNow();
// Writes the eight u16 values little-endian into 16 bytes at `out`.
void PutTimeRecord(uint8_t* out, const TimeRecord& time);

}  // namespace sim
