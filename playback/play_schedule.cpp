// Batching, play timer and seek arithmetic of a playing file.
#include "playback/play_schedule.h"

#include <algorithm>

namespace playback {

FrameBatch NextBatch(uint32_t n, uint32_t r, uint32_t most) {
  FrameBatch batch;
  batch.first = r;
  batch.count = r < n ? std::min({n - r, most, static_cast<uint32_t>(rpb::kMaxBatch)}) : 0;
  return batch;
}

PlayTick DecidePlayTick(uint32_t n, uint32_t r, uint32_t s, bool paused, bool connection_stopped) {
  // Tested before the pause, so a paused file can still finish. Both counters must reach n, since
  // requested pictures may still be unshown.
  if (connection_stopped || (r >= n && s >= n)) return PlayTick::kFinished;
  if (paused) return PlayTick::kWait;
  // With r = 12, s = 8 waits and s = 9 requests; s < r guards the unsigned subtraction.
  if (s < r && r - s >= 4) return PlayTick::kWait;
  return PlayTick::kRequest;
}

uint32_t SeekResumePicture(const std::vector<uint16_t>& keys, uint32_t f, uint32_t n) {
  uint32_t resume = f;
  // The last key opens no span: with keys 0, 15, 30, f = 20 resumes at 15 but f = 31 stays 31.
  // Writing i + 1 also copes with an empty list.
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    if (keys[i] <= f && f < keys[i + 1]) {
      resume = keys[i];
      break;
    }
  }
  return std::min(resume, n);
}

std::optional<SystemTime> SeekTimeForPosition(const RpbFileInfo& info, uint32_t p, uint32_t n) {
  if (n == 0) return std::nullopt;
  const int64_t t = InterpolateFileTime(ToFileTime(info.Start()), ToFileTime(info.End()), p, n);
  return FromFileTime(t);
}

}  // namespace playback
