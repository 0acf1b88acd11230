// The stream's IMA ADPCM decoder against hand-worked nibbles and against the simulated
// recorder's encoder, which was written separately from the decoder.
#include <gtest/gtest.h>

#include <cmath>

#include "live/adpcm.h"
#include "sim/adpcm_encoder.h"

namespace {

TEST(DecodeAdpcmBlock, HandWorkedNibbles) {
  // Predictor 0. Low nibble 7 at step 7: (3 + 28 + 14 + 7) / 4 = 13, index 8 (step 16).
  // High nibble 9 (negative, magnitude 1): (8 + 16) / 4 = 6, so 13 - 6 = 7, index 7.
  const uint8_t block[] = {0x00, 0x00, 0x97};
  live::AdpcmState state;
  int16_t samples[4] = {};
  EXPECT_EQ(live::DecodeAdpcmBlock(state, block, sizeof block, samples, 4), 2u);
  EXPECT_EQ(samples[0], 13);
  EXPECT_EQ(samples[1], 7);
  EXPECT_EQ(state.stepIndex, 7);

  // The predictor is clamped at the top of the range.
  const uint8_t loud[] = {0xFF, 0x7F, 0x77};
  EXPECT_EQ(live::DecodeAdpcmBlock(state, loud, sizeof loud, samples, 4), 2u);
  EXPECT_EQ(samples[0], 32767);
  EXPECT_EQ(samples[1], 32767);

  // A block of two bytes or less holds no samples.
  EXPECT_EQ(live::DecodeAdpcmBlock(state, block, 2, samples, 4), 0u);
}

TEST(DecodeAdpcmBlock, FollowsTheRecordersEncoderSampleBySample) {
  sim::TestTone tone(440.0, 12000.0);
  for (int blockNumber = 0; blockNumber < 5; ++blockNumber) {
    std::vector<int16_t> source = tone.NextSamples();
    const int16_t initial = blockNumber == 0 ? 0 : source[0];
    std::vector<uint8_t> block = sim::EncodeAdpcmBlock(initial, source.data(), source.size());
    ASSERT_EQ(block.size(), sim::kAudioBlockBytes);
    std::vector<int16_t> decoded(2000);
    live::AdpcmState state;
    ASSERT_EQ(live::DecodeAdpcmBlock(state, block.data(), block.size(), decoded.data(), 2000), 2000u);
    double signal = 0, noise = 0;
    // Skip the first samples, where the step size is still growing from its start of 7.
    for (size_t i = 100; i < 2000; ++i) {
      signal += double(source[i]) * source[i];
      noise += double(source[i] - decoded[i]) * (source[i] - decoded[i]);
    }
    const double snr = 10 * std::log10(signal / std::max(noise, 1.0));
    EXPECT_GT(snr, 20.0) << "block " << blockNumber;
  }
}

}  // namespace
