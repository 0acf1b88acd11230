// The IMA ADPCM decoder for the audio blocks of the live stream.
#pragma once

#include <cstddef>
#include <cstdint>

namespace live {

struct AdpcmState {
  int16_t predictor = 0;
  uint8_t stepIndex = 0;
};

// Decodes up to `count` samples from `block`: a little-endian s16 initial predictor, then
// nibbles from byte 2, low nibble first. The step index starts at 0 and the predictor itself
// is not output. Stops early when the block runs out; returns the samples written.
size_t DecodeAdpcmBlock(AdpcmState& state, const uint8_t* block, size_t block_length,
                        int16_t* samples, size_t count);

}  // namespace live
