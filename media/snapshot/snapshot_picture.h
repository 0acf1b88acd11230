// Saving a decoded picture as a snapshot: encoding it at quality 100, then writing the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "media/decoded_picture.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/snapshot/snapshot_file.h"

namespace media {

// Encodes `picture` with `encoder` into `buffer` (`capacity` bytes; the callers keep
// width x height x 2) and writes the bytes with WriteSnapshot. A picture whose file does not
// fit the buffer is not saved, and the result says so, so that the notice can tell the user.
SnapshotResult SaveSnapshotPicture(media::JpegEncoder& encoder,
                                   const media::DecodedPicture& picture, uint8_t* buffer,
                                   size_t capacity, std::string_view snapshot_path,
                                   const UtcClock& clock);

}  // namespace media
