// SaveSnapshotPicture: the encoder's bytes, or nothing when it failed, to WriteSnapshot.
#include "media/snapshot/snapshot_picture.h"

namespace media {

SnapshotResult SaveSnapshotPicture(media::JpegEncoder& encoder,
                                   const media::DecodedPicture& picture, uint8_t* buffer,
                                   size_t capacity, std::string_view snapshot_path,
                                   const UtcClock& clock) {
  size_t length = 0;
  const bool encoded = encoder.Encode(picture, buffer, capacity, &length) == 1;
  return WriteSnapshot(snapshot_path, encoded ? buffer : nullptr, encoded ? length : 0, clock);
}

}  // namespace media
