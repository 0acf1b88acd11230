// Playback snapshots: the display bitmap as a JPEG file in the device's "SnapShot" folder.
#pragma once

#include <mutex>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "media/snapshot/snapshot_file.h"
#include "playback/player.h"

namespace playback {

// Encodes with its own JpegEncoder at quality 100 and writes the file named by the UTC time.
// Playback always uses the fixed folder, whatever snapshot path the live view was given.
// SavePicture runs on the receive thread; LastResult may be read from any thread.
class JpegSnapshotSink final : public SnapshotSink {
 public:
  explicit JpegSnapshotSink(media::UtcClock clock = {});

  // Field recordings (720 x 240 and 720 x 288) are saved as the doubled bitmap the viewer
  // sees, so the file holds the whole picture in its proper shape rather than its upper half.
  // A file that cannot be written is lost without a message, as on the device.
  void SavePicture(const platform::Bitmap& picture) override;

  media::SnapshotResult LastResult() const;

 private:
  const media::UtcClock m_clock;
  media::JpegEncoder m_encoder;
  std::vector<uint8_t> m_buffer;  // width x height x 2 bytes of the latest picture size
  mutable std::mutex m_resultLock;
  media::SnapshotResult m_last;
};

}  // namespace playback
