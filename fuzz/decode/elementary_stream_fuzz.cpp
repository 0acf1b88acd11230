// Fuzzes CleanMpeg4Payload with a sequence of payloads of one stream, checking that every
// payload comes back unchanged and that what it gives is a bitstream from a start code on.
//
// Input: the same as stream_decoder_fuzz (and its corpus): one byte for the settings, then
// payloads, each a 16-bit little-endian length followed by that many bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/decode/elementary_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t key = static_cast<uint8_t>(data[0] * 37);
  const uint32_t mask = 0x5A5A0000u * data[0];
  media::ElementaryStreamState state;
  size_t at = 1;
  std::vector<uint8_t> payload;
  while (at + 2 <= size) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    payload.assign(data + at, data + at + length);
    at += length;
    media::ElementaryPicture picture;
    const bool ok =
        media::CleanMpeg4Payload(payload.data(), payload.size(), key, mask, &state, &picture);
    if (std::memcmp(payload.data(), data + at - length, length) != 0) std::abort();
    if (!ok) {
      if (!picture.bytes.empty()) std::abort();
      continue;
    }
    const std::vector<uint8_t>& b = picture.bytes;
    if (b.size() < 5 || b[0] != 0 || b[1] != 0 || b[2] != 1) std::abort();
    if (picture.configLength + 4 >= b.size()) std::abort();
    if (b[picture.configLength + 3] != 0xB6) std::abort();
  }
  return 0;
}
