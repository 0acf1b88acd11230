// The simulator's IMA ADPCM encoder against hand-worked blocks and a decoder written from the
// decoding rule the client uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sim/adpcm_encoder.h"

namespace {

struct HandWorked {
  const char* what;
  int16_t initial;
  std::vector<int16_t> samples;
  std::vector<uint8_t> block;
};

// Worked by hand: predictor 0, step index 0 (step 7).
//   100: diff 100 -> nibble 7, delta (3 + 49) / 4 = 13, predictor 13, index 8 (step 16)
//   100: diff 87 -> 7, delta (8 + 112) / 4 = 30, predictor 43, index 16 (step 34)
//   100: diff 57 -> 6 (57-34=23 >= 17, 6 < 8), delta (17 + 204) / 4 = 55, predictor 98,
//        index 22 (step 60)
//   100: diff 2 -> 0, delta 30 / 4 = 7, predictor 105, index 21 (step 55)
//     0: diff -105 -> 8|7, delta (27 + 385) / 4 = 103, predictor 2, index 29 (step 118)
//     0: diff -2 -> 8|0, delta 59 / 4 = 14, predictor -12, index 28
// Nibbles low first: 7 7 | 6 0 | F 8.
const HandWorked kCases[] = {
    {"rising then falling", 0, {100, 100, 100, 100, 0, 0}, {0x00, 0x00, 0x77, 0x06, 0x8F}},
    {"negative predictor, silence", -2, {-2, -2}, {0xFE, 0xFF, 0x00}},
    // 32766 + 2 is clamped to 32767, so the second sample needs no correction (unclamped,
    // the predictor would sit at 32768 and the second nibble would be 9).
    {"clamped at the top", 32766, {32767, 32767}, {0xFE, 0x7F, 0x01}},
};

TEST(AdpcmEncoder, MatchesHandWorkedBlocks) {
  for (const HandWorked& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(sim::EncodeAdpcmBlock(c.initial, c.samples.data(), c.samples.size()), c.block);
  }
}

// The decoding rule of the client, applied to a whole block.
std::vector<int16_t> Decode(const std::vector<uint8_t>& block, size_t count) {
  static const int kSteps[89] = {
      7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
      25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
      88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
      307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
      1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
      3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
      12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  static const int kIndex[8] = {-1, -1, -1, -1, 2, 4, 6, 8};
  int predictor = static_cast<int16_t>(block[0] | (block[1] << 8));
  int index = 0;
  std::vector<int16_t> out;
  for (size_t i = 0; i < count; ++i) {
    int nibble = (i % 2 == 0) ? block[2 + i / 2] & 0x0F : block[2 + i / 2] >> 4;
    int step = kSteps[index];
    int delta = ((step / 2) + ((nibble & 4) ? 4 * step : 0) + ((nibble & 2) ? 2 * step : 0) +
                 ((nibble & 1) ? step : 0)) /
                4;
    predictor = std::clamp(predictor + ((nibble & 8) ? -delta : delta), -32768, 32767);
    index = std::clamp(index + kIndex[nibble & 7], 0, 88);
    out.push_back(static_cast<int16_t>(predictor));
  }
  return out;
}

TEST(AdpcmEncoder, ToneBlocksDecodeCloseToTheToneAndJoinUp) {
  sim::TestTone tone;
  sim::TestTone reference;
  int16_t last_of_previous = 0;
  for (int b = 0; b < 3; ++b) {
    SCOPED_TRACE(b);
    std::vector<int16_t> input = reference.NextSamples();
    std::vector<uint8_t> block = tone.NextBlock();
    ASSERT_EQ(block.size(), sim::kAudioBlockBytes);
    // Each block starts from the last sample of the one before, so the sound does not jump.
    EXPECT_EQ(static_cast<int16_t>(block[0] | (block[1] << 8)), last_of_previous);
    last_of_previous = input.back();

    std::vector<int16_t> decoded = Decode(block, sim::kAudioBlockSamples);
    double signal = 0, noise = 0;
    // The step index restarts at 0 in every block; after a few samples it has caught up.
    for (size_t i = 16; i < input.size(); ++i) {
      signal += static_cast<double>(input[i]) * input[i];
      double e = static_cast<double>(input[i]) - decoded[i];
      noise += e * e;
    }
    EXPECT_GT(10 * std::log10(signal / noise), 20.0);
  }
}

}  // namespace
