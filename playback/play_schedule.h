// The rules that pace a playing file: which pictures to ask for next, when the play timer
// asks, where a seek resumes, and which time a slider position stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "playback/rpb_wire.h"
#include "playback/system_time.h"

namespace playback {

// Picture numbers travel as u16, so a file can offer no more pictures than they can name.
constexpr uint32_t kMaxAddressablePictures = 65536;
inline uint32_t AddressablePictures(uint32_t n) {
  return n < kMaxAddressablePictures ? n : kMaxAddressablePictures;
}

// A ReadFrames request: `count` pictures numbered first, first + 1, ...
struct FrameBatch {
  uint32_t first = 0;
  uint32_t count = 0;
};
// The next batch for a file of `n` pictures of which `r` were asked for: min(n - r, 10)
// pictures from r, or fewer when the caller allows only `most`; none once everything was asked
// for.
FrameBatch NextBatch(uint32_t n, uint32_t r, uint32_t most = rpb::kMaxBatch);

enum class PlayTick {
  kFinished,  // the file has been shown (or the connection is gone): playing ends
  kWait,      // paused, or enough requested pictures are still on their way
  kRequest,   // send the next ReadFrames
};
// One tick of the 33 ms play timer. A new request goes out only when fewer than 4 requested
// pictures are still unshown. Counts beyond the file (a recorder that sends more pictures than
// asked for) end the play instead of keeping it alive.
PlayTick DecidePlayTick(uint32_t n, uint32_t r, uint32_t s, bool paused, bool connection_stopped);

// Where playing resumes after a seek whose reply names picture `f`: the start of the key
// picture span holding it (keys[i] <= f < keys[i + 1]), or `f` itself when no span holds it.
// Never beyond the file's `n` pictures, so the requests that follow stay inside the file.
uint32_t SeekResumePicture(const std::vector<uint16_t>& keys, uint32_t f, uint32_t n);

// The time a slider position `p` of 0..n stands for: start + (end - start) * p / n. None for
// an empty file.
std::optional<SystemTime> SeekTimeForPosition(const RpbFileInfo& info, uint32_t p, uint32_t n);

}  // namespace playback
