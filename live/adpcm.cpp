// IMA ADPCM with the standard step and index tables.
#include "live/adpcm.h"

namespace live {

namespace {

// Turns blocks of 4-bit codes into 16-bit samples. DecodeAdpcmBlock reloads the caller's state
// from each block of two or more bytes, so blocks decode independently, then passes the nibbles in
// order to Step. Step moves the predictor and picks the step size for the next nibble, so skipping
// one would distort the samples after it.
constexpr int16_t kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int8_t kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

int16_t Step(AdpcmState& state, uint8_t nibble) {
  const int step = kStepTable[state.stepIndex];
  // Sums in quarter steps, starting at half a step, and divides once. At index 0 the step is 7, so
  // nibble 7 gives (3 + 28 + 14 + 7) / 4 = 13.
  int difference = step / 2;
  if (nibble & 4) difference += 4 * step;
  if (nibble & 2) difference += 2 * step;
  if (nibble & 1) difference += step;
  difference /= 4;
  int value = state.predictor + ((nibble & 8) ? -difference : difference);
  if (value > 32767) value = 32767;
  if (value < -32768) value = -32768;
  state.predictor = static_cast<int16_t>(value);
  int index = state.stepIndex + kIndexTable[nibble & 15];
  state.stepIndex = static_cast<uint8_t>(index < 0 ? 0 : index > 88 ? 88 : index);
  return state.predictor;
}

}  // namespace

size_t DecodeAdpcmBlock(AdpcmState& state, const uint8_t* block, size_t block_length,
                        int16_t* samples, size_t count) {
  if (block_length < 2) return 0;
  state.predictor = static_cast<int16_t>(block[0] | (block[1] << 8));
  state.stepIndex = 0;
  size_t written = 0;
  for (size_t at = 2; at < block_length && written < count; ++at) {
    samples[written++] = Step(state, block[at] & 0x0F);
    // An odd count ends on a low nibble, leaving the high one unused.
    if (written < count) samples[written++] = Step(state, block[at] >> 4);
  }
  return written;
}

}  // namespace live
