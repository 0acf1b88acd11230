// Small helpers the JPEG encoder tests share: encoding into a vector and reading segments.
#pragma once

#include <cstdint>
#include <vector>

#include "media/decoded_picture.h"
#include "media/jpeg/jpeg_encoder.h"

namespace jpegtest {

// Encodes into a buffer of exactly `capacity` bytes (so that the sanitizers see any write
// past it) and returns the file, or an empty vector when Encode returned 0.
std::vector<uint8_t> EncodeWith(media::JpegEncoder& encoder, const media::DecodedPicture& picture,
                                size_t capacity);

// The same with room for any picture.
std::vector<uint8_t> EncodeWith(media::JpegEncoder& encoder, const media::DecodedPicture& picture);

// One marker segment of a file: the marker byte after 0xFF and the bytes from the marker to
// the end of the segment (for SOS, to the end of its header).
struct Segment {
  uint8_t marker;
  std::vector<uint8_t> bytes;
};

// The segments before the scan, in file order. Empty when the file does not parse.
std::vector<Segment> HeaderSegments(const std::vector<uint8_t>& file);

}  // namespace jpegtest
