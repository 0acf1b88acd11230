// JpegSnapshotSink: encoding the display bitmap and writing the snapshot file.
#include "playback/jpeg_snapshot_sink.h"

#include "media/snapshot/snapshot_picture.h"

namespace playback {

JpegSnapshotSink::JpegSnapshotSink(media::UtcClock clock) : m_clock(std::move(clock)) {
  m_encoder.Init(100);
}

void JpegSnapshotSink::SavePicture(const platform::Bitmap& picture) {
  if (picture.Empty()) return;
  // The cast comes first so that the whole product is computed as size_t; a 720 x 576 picture
  // gives 829440 bytes.
  const size_t capacity = static_cast<size_t>(picture.width) * picture.height * 2;
  // Pictures of an unchanged size reuse the buffer.
  if (m_buffer.size() != capacity) m_buffer.assign(capacity, 0);
  media::SnapshotResult result = media::SaveSnapshotPicture(
      m_encoder, picture, m_buffer.data(), m_buffer.size(), media::kDefaultSnapshotPath, m_clock);
  // Locked only after encoding and writing are done, so a caller of LastResult never waits for the
  // file.
  std::lock_guard<std::mutex> guard(m_resultLock);
  m_last = std::move(result);
}

media::SnapshotResult JpegSnapshotSink::LastResult() const {
  std::lock_guard<std::mutex> guard(m_resultLock);
  return m_last;
}

}  // namespace playback
