// Keeping a playing file at the pace it was recorded.
#pragma once

#include <cstdint>

namespace playback {

// The recorder sends every picture as soon as it is asked for, so a player that asks as fast
// as it can draw shows a minute of recording in a second. The pacer says how many pictures may
// have been asked for by now: those whose time has come on the recording's own clock (its
// start and end spread over its pictures), and a few ahead so that the next one is there when
// its time comes. The clock starts again where the play resumes (after a pause or a seek).
class PlayPacer {
 public:
  // Pictures asked for ahead of their time.
  static constexpr uint32_t kLead = 3;

  // The clock shows picture `shown` of `pictures` at `now_ms` (a TickCount), for a file that
  // runs from `start` to `end` (file times, 100 ns units).
  void Start(uint32_t shown, uint32_t pictures, int64_t start, int64_t end, uint32_t now_ms);
  // How many pictures may have been asked for at `now_ms`: at most all of them. All of them
  // at once for a file whose times give no pace (its end not after its start).
  uint32_t RequestLimit(uint32_t now_ms) const;

 private:
  uint32_t m_shown = 0;
  uint32_t m_pictures = 0;
  int64_t m_durationMs = 0;
  uint32_t m_startMs = 0;
};

}  // namespace playback
