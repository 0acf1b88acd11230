// When a frame of the stream ring is due on the screen.
#pragma once

#include <cstdint>

#include "live/stream_ring.h"

namespace liveview {

// A frame's time record as a file time: 100 ns units since 1601-01-01 (UTC as recorded).
uint64_t FileTimeOf(const live::TimeRecord& time);

// Paces the stream against the first frame of the live view's life: the first frame is shown
// at once, and a later one when its time since the first frame is within the elapsed ticks
// plus a lead.
class FramePacing {
 public:
  // The lead lets a frame be shown slightly early: 66 ms for 320-wide pictures, else 33 ms.
  static uint32_t LeadFor(int picture_width) { return picture_width == 320 ? 66 : 33; }

  bool Started() const { return m_started; }
  // True when the frame with `time` is due at tick `now`.
  bool Due(const live::TimeRecord& time, uint32_t now, int picture_width) const;
  // Marks the first frame shown (only the first call has an effect).
  void FirstShown(const live::TimeRecord& time, uint32_t now);

 private:
  bool m_started = false;
  uint32_t m_firstTick = 0;
  uint64_t m_firstTime = 0;
};

}  // namespace liveview
