// IMA ADPCM encoding of the recorder's audio blocks, and the test tone the simulator sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// Samples per audio block and the block's size on the wire: a 2-byte predictor, then one
// nibble per sample.
inline constexpr size_t kAudioBlockSamples = 2000;
inline constexpr size_t kAudioBlockBytes = 2 + kAudioBlockSamples / 2;

// Encodes `count` samples (even) into a block: `initial` as s16 little-endian in bytes 0-1,
// then the nibbles, low nibble first. The step index starts at 0. The encoder tracks the
// predictor with the recorder's decoding rule, difference = ((step / 2) + n·step) / 4 for the
// 3-bit magnitude n, so a client decoding by that rule follows the encoder sample by sample.
std::vector<uint8_t> EncodeAdpcmBlock(int16_t initial, const int16_t* samples, size_t count);

// A continuous sine tone cut into blocks, as the recorder's microphone would deliver it.
class TestTone {
 public:
  // `frequency_hz` at 8000 samples per second with the given peak amplitude.
  explicit TestTone(double frequency_hz = 1000.0, double amplitude = 8000.0)
      : m_frequency(frequency_hz), m_amplitude(amplitude) {}

  // The next kAudioBlockSamples samples of the tone.
  std::vector<int16_t> NextSamples();
  // The next block: the tone's next samples encoded with the last sample before them as the
  // initial predictor.
  std::vector<uint8_t> NextBlock();

 private:
  double m_frequency;
  double m_amplitude;
  uint64_t m_position = 0;
  int16_t m_last = 0;
};

}  // namespace sim
