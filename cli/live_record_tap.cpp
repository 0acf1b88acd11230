// LiveRecordTap: the tagged pictures on their way to the live view, the plain frames out of
// the stream ring, and the clocks they are recorded by.
#include "cli/live_record_tap.h"

#include <algorithm>
#include <chrono>

#include "liveview/presentation/frame_pacing.h"

namespace cli {
namespace {

constexpr int64_t kFileTimesPerMs = 10000;

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

LiveRecordTap::LiveRecordTap(liveview::LiveViewCore& core, media::PictureRecorderSettings settings)
    : m_core(core), m_recorder(std::move(settings)) {}

void LiveRecordTap::Install() {
  m_core.Session().hooks = this;
}

void LiveRecordTap::Arm() {
  m_armed.store(true);
}

void LiveRecordTap::Record(uint8_t* payload, size_t length, int64_t timeMs) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_stopped) return;
  const bool first = m_recorder.Written() == 0;
  if (m_recorder.Add(payload, length, timeMs) != media::PictureRecorder::Taken::kWritten) return;
  if (first) m_firstMs.store(timeMs);
  m_lastMs.store(std::max(timeMs, m_firstMs.load()));
}

void LiveRecordTap::MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) {
  // Kinds above 1 are not pictures; the live view drops them too.
  if (m_armed.load() && header.kind <= 1 && length > 0) Record(picture, length, SteadyMs());
  m_core.MediaPicture(header, picture, length);
}

void LiveRecordTap::DrainRing() {
  live::LiveSession& session = m_core.Session();
  // The network thread makes the ring before it says the session is connected.
  if (!session.connectedForPresentation.load() || !session.buffer) return;
  live::StreamRing& ring = session.buffer->ring;
  while (ring.Available() > 0) {
    const uint32_t slot = ring.NextToRead();
    const live::StreamRing::SlotInfo info = ring.Info(slot);
    if (m_armed.load()) {
      const int64_t arrival = SteadyMs();
      const bool dated = info.time.year != 0;
      const int64_t frameMs =
          dated ? static_cast<int64_t>(liveview::FileTimeOf(info.time) / kFileTimesPerMs) : 0;
      if (!m_clockStarted) {
        m_clockStarted = true;
        m_firstFrameMs = dated ? frameMs : 0;
        m_firstArrivalMs = arrival;
      }
      const int64_t time =
          dated && m_firstFrameMs != 0 ? frameMs - m_firstFrameMs : arrival - m_firstArrivalMs;
      const size_t length = std::min<size_t>(info.frameSize, live::StreamRing::kSlotSize);
      Record(ring.Slot(slot), length, time);
    }
    ring.Consume();
  }
}

bool LiveRecordTap::Stop() {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_stopped) return false;
  m_stopped = true;
  return m_recorder.Finish();
}

}  // namespace cli
