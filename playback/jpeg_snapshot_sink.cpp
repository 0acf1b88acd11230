// JpegSnapshotSink: encoding the display bitmap and writing the snapshot file.
#include "playback/jpeg_snapshot_sink.h"

#include "liveview/snapshot/snapshot_picture.h"

namespace playback {

JpegSnapshotSink::JpegSnapshotSink(liveview::UtcClock clock) : m_clock(std::move(clock)) {
  m_encoder.Init(100);
}

void JpegSnapshotSink::SavePicture(const platform::Bitmap& picture) {
  if (picture.Empty()) return;
  const size_t capacity = static_cast<size_t>(picture.width) * picture.height * 2;
  if (m_buffer.size() != capacity) m_buffer.assign(capacity, 0);
  liveview::SnapshotResult result =
      liveview::SaveSnapshotPicture(m_encoder, picture, m_buffer.data(), m_buffer.size(),
                                    liveview::kDefaultSnapshotPath, m_clock);
  std::lock_guard<std::mutex> guard(m_resultLock);
  m_last = std::move(result);
}

liveview::SnapshotResult JpegSnapshotSink::LastResult() const {
  std::lock_guard<std::mutex> guard(m_resultLock);
  return m_last;
}

}  // namespace playback
