// The two families of trailers behind the bitstream: the marker forms' tagged blocks and the
// legacy form's tail chain and new-style trailer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/decode/payload_unwrap.h"

namespace media {

// Takes the tagged 1168-byte block and the mask block off the end of a marker-form payload
// whose current length is *length, then the marker's 5 bytes.
void UnwrapMarkerTail(const uint8_t* payload, size_t* length, const UnwrapSettings& settings,
                      UnwrappedPayload* out);

// Unwraps a legacy payload of `length` bytes: tail chain, then either the new-style trailer or
// the checksum word. Sets the bitstream range, or `rejected`.
void UnwrapLegacy(const uint8_t* payload, size_t length, UnwrappedPayload* out);

}  // namespace media
