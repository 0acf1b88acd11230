// EncodeAdpcmBlock and TestTone.
#include "sim/adpcm_encoder.h"

#include <algorithm>
#include <cmath>

namespace sim {

namespace {

// Compresses 16-bit samples to four bits each and generates a sine to feed that encoder. Each
// nibble codes the distance from a running predictor in units of an adaptive step, and the
// predictor and step index then move as a decoder's would. TestTone keeps the sine's position and
// the last encoded sample between calls, so consecutive blocks join up.
constexpr int kStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,   21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,   73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,  253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,  876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749, 3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493, 10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

constexpr int kIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

constexpr double kSampleRate = 8000.0;
constexpr double kPi = 3.14159265358979323846;

}  // namespace

std::vector<uint8_t> EncodeAdpcmBlock(int16_t initial, const int16_t* samples, size_t count) {
  std::vector<uint8_t> block(2 + (count + 1) / 2, 0);
  block[0] = static_cast<uint8_t>(static_cast<uint16_t>(initial));
  block[1] = static_cast<uint8_t>(static_cast<uint16_t>(initial) >> 8);
  int predictor = initial;
  int index = 0;
  for (size_t i = 0; i < count; ++i) {
    const int step = kStepTable[index];
    // The standard quantiser: the sign, then the magnitude against step, step/2, step/4.
    int difference = samples[i] - predictor;
    int nibble = 0;
    if (difference < 0) {
      nibble = 8;
      difference = -difference;
    }
    // With step 7 and difference 10, bit 4 leaves 3, bit 2 (threshold 3) leaves 0 and bit 1 stays
    // clear, giving nibble 6; delta is then (3 + 28 + 14) / 4 = 11, and the index moves from 0 to
    // 6, so the next step is 13.
    int threshold = step;
    for (int bit = 4; bit != 0; bit >>= 1) {
      if (difference >= threshold) {
        nibble |= bit;
        difference -= threshold;
      }
      threshold >>= 1;
    }
    // Reconstruct exactly as the decoder will, so both sides hold the same predictor.
    int delta = ((step / 2) + ((nibble & 4) ? 4 * step : 0) + ((nibble & 2) ? 2 * step : 0) +
                 ((nibble & 1) ? step : 0)) /
                4;
    predictor += (nibble & 8) ? -delta : delta;
    predictor = std::clamp(predictor, -32768, 32767);
    // Keeps the index inside the 89 steps; at 0 the -1 of a small nibble has no effect.
    index = std::clamp(index + kIndexTable[nibble], 0, 88);

    // Samples 0 and 1 share byte 2; the block starts zeroed, so both halves can be ORed in.
    uint8_t& byte = block[2 + i / 2];
    byte |= static_cast<uint8_t>((i % 2 == 0) ? nibble : nibble << 4);
  }
  return block;
}

std::vector<int16_t> TestTone::NextSamples() {
  std::vector<int16_t> samples(kAudioBlockSamples);
  for (auto& sample : samples) {
    double phase = 2.0 * kPi * m_frequency * static_cast<double>(m_position++) / kSampleRate;
    sample = static_cast<int16_t>(std::lround(m_amplitude * std::sin(phase)));
  }
  return samples;
}

std::vector<uint8_t> TestTone::NextBlock() {
  std::vector<int16_t> samples = NextSamples();
  std::vector<uint8_t> block = EncodeAdpcmBlock(m_last, samples.data(), samples.size());
  // Must run before m_last changes, as the header takes the sample before this block, 0 for the
  // first.
  m_last = samples.back();
  return block;
}

}  // namespace sim
