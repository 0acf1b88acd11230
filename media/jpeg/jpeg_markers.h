// The segments around the scan: SOI, APP0, DQT, SOF0, DHT, SOS and EOI.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/jpeg/jpeg_encoder.h"

namespace media::jpeg {

// Bytes written by WriteHeaders, for every picture size.
inline constexpr size_t kHeaderBytes = 623;

// Writes SOI through SOS for a `width` x `height` picture (both 1..65535) at `destination`.
// Returns the number of bytes written, or 0 when `capacity` is too small (nothing written).
size_t WriteHeaders(const JpegEncoder& encoder, int width, int height, uint8_t* destination,
                    size_t capacity);

// Writes EOI. False when fewer than two bytes are left.
bool WriteEndOfImage(uint8_t* destination, size_t capacity);

}  // namespace media::jpeg
