// A recording's pictures as the simulator's playback service makes them, and the receive
// buffer's room around a payload, for the tests that feed a player or decoder directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/playback/synthetic_recorded_pictures.h"

namespace tavix_test {

inline constexpr size_t kPayloadRoomBefore = 128;  // the client's header room before a payload
inline constexpr size_t kPayloadRoomAfter = 16;

// The first `count` pictures of `camera`'s width x height recording.
inline std::vector<std::vector<uint8_t>> Recording(int width, int height, uint32_t count,
                                                   int camera = 1) {
  auto source = sim::playback::MakeSyntheticRecordedPictures();
  std::vector<std::vector<uint8_t>> pictures;
  for (uint32_t i = 0; i < count; ++i) {
    sim::playback::PictureRequest r;
    r.camera = camera;
    r.index = i;
    r.spanEnd = count;
    r.width = width;
    r.height = height;
    r.fileName = "test.rec";
    pictures.push_back(source->Picture(r));
  }
  return pictures;
}

}  // namespace tavix_test
