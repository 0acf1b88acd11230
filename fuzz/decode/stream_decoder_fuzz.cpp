// Fuzzes StreamDecoder::Decode with a sequence of payloads for one decoder instance, checking
// that nothing is written past the output buffer and that every payload comes back unchanged.
//
// Input: the first byte picks the configured size; then payloads, each a 16-bit
// little-endian length followed by that many bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/decode/stream_decoder.h"

namespace {

constexpr struct {
  int width, height;
} kSizes[] = {{176, 144}, {176, 112}, {352, 240}, {352, 288}, {16, 16}, {720, 288}};
// libxvidcore reads whole aligned words around the bitstream, so the payload sits inside
// some slack, as it does inside the callers' receive buffers.
constexpr size_t kSlack = 16;
constexpr size_t kCanary = 4096;
constexpr uint8_t kCanaryByte = 0xC5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const auto& s = kSizes[data[0] % (sizeof(kSizes) / sizeof(kSizes[0]))];
  media::StreamDecoder decoder(static_cast<uint8_t>(data[0] * 37), 0x5A5A0000u * data[0]);
  if (decoder.Begin(s.width, s.height) != 0) return 0;
  const size_t picture = static_cast<size_t>(s.width) * s.height * 3;
  std::vector<uint8_t> output(picture + kCanary, kCanaryByte);

  size_t at = 1;
  std::vector<uint8_t> buffer;
  while (at + 2 <= size) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    buffer.assign(length + 2 * kSlack, 0);
    std::memcpy(buffer.data() + kSlack, data + at, length);
    at += length;
    decoder.Decode(buffer.data() + kSlack, length, output.data(), picture);
    if (std::memcmp(buffer.data() + kSlack, data + at - length, length) != 0) std::abort();
    for (size_t i = picture; i < output.size(); ++i) {
      if (output[i] != kCanaryByte) std::abort();
    }
  }
  return 0;
}
