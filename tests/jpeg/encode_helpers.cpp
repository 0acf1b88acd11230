// Helpers the JPEG encoder tests share.
#include "encode_helpers.h"

namespace jpegtest {

// An empty result means that the encoder reported failure.
std::vector<uint8_t> EncodeWith(media::JpegEncoder& encoder, const media::DecodedPicture& picture,
                                size_t capacity) {
  std::vector<uint8_t> out(capacity);
  // Starts non-zero so that the encoder has to write it: left alone, the result would be 12345
  // bytes long.
  size_t length = 12345;
  int ok = encoder.Encode(picture, out.data(), capacity, &length);
  if (!ok) return {};
  out.resize(length);
  return out;
}

std::vector<uint8_t> EncodeWith(media::JpegEncoder& encoder, const media::DecodedPicture& picture) {
  return EncodeWith(encoder, picture, 4096 + picture.pixels.size() * 4);
}

// Returns an empty list for a malformed or cut-off segment, not the part read so far.
std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& file) {
  std::vector<Segment> segments;
  size_t i = 0;
  if (file.size() < 2 || file[0] != 0xFF || file[1] != 0xD8) return {};
  segments.push_back({0xD8, {0xFF, 0xD8}});
  i = 2;
  while (i + 4 <= file.size()) {
    if (file[i] != 0xFF) return {};
    uint8_t marker = file[i + 1];
    // Big-endian, counting its own two bytes but not the marker: 00 10 means 16, so the segment
    // takes 18 bytes.
    size_t length = (static_cast<size_t>(file[i + 2]) << 8) | file[i + 3];
    if (i + 2 + length > file.size()) return {};
    segments.push_back(
        {marker, std::vector<uint8_t>(file.begin() + i, file.begin() + i + 2 + length)});
    i += 2 + length;
    // Compressed data without a length field follows the start of scan.
    if (marker == 0xDA) break;
  }
  return segments;
}

}  // namespace jpegtest
