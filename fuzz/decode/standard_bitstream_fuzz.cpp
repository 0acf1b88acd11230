// Fuzzes StandardBitstream::Extract with a sequence of payloads for one stream, checking that
// every payload comes back unchanged and that what it reports lies inside what it extracted.
//
// Input: the first byte picks the scramble key and tag mask; then payloads, each a 16-bit
// little-endian length followed by that many bytes (the corpus of stream_decoder_fuzz).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "media/decode/standard_bitstream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  media::StandardBitstream stream(static_cast<uint8_t>(data[0] * 37), 0x5A5A0000u * data[0]);
  size_t at = 1;
  std::vector<uint8_t> payload;
  std::vector<uint8_t> out;
  while (at + 2 <= size) {
    const size_t length = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
    at += 2;
    // Exactly the payload: a read beyond it is one AddressSanitizer sees.
    payload.assign(data + at, data + at + length);
    at += length;
    const media::StandardPicture picture = stream.Extract(payload.data(), payload.size(), &out);
    // An empty payload has no storage to compare (memcmp must not see a null pointer).
    if (length > 0 && std::memcmp(payload.data(), data + at - length, length) != 0) std::abort();
    if (out.size() > length) std::abort();
    if (picture.rejected && !out.empty()) std::abort();
    if (picture.headerBytes > out.size()) std::abort();
    stream.Masks(picture.width, picture.height);
  }
  return 0;
}
