// TappedLiveView: the coded pictures of both protocol generations.
#include "bridge/tapped_live_view.h"

#include <algorithm>
#include <chrono>

#include "liveview/presentation/frame_pacing.h"

namespace bridge {

namespace {

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

TappedLiveView::TappedLiveView(platform::Window& window, live::LoginSettings login,
                               liveview::PresenterSettings settings,
                               live::ControlLinkFactory control_links, CodedPictureSink sink)
    : LiveViewCore(window, std::move(login), std::move(settings), std::move(control_links)),
      m_window(window),
      m_sink(std::move(sink)) {
  if (m_sink) m_window.SetTimerHandler([this](uint32_t id) { OnTimerTapped(id); });
}

TappedLiveView::~TappedLiveView() {
  TearDown();
}

void TappedLiveView::MediaPicture(const live::MediaHeader& header, uint8_t* picture,
                                  size_t length) {
  // Only the pictures the live view shows; the others are not the camera's video.
  if (m_sink && header.kind <= 1 && length > 0) {
    CodedPicture coded;
    coded.payload.assign(picture, picture + length);
    coded.timeMs = SteadyMs();
    m_sink(coded);
  }
  LiveViewCore::MediaPicture(header, picture, length);
}

void TappedLiveView::OnTimerTapped(uint32_t id) {
  live::LiveSession& s = Session();
  live::StreamRing* ring = nullptr;
  uint32_t slot = 0;
  if (id == liveview::Presenter::kTimerId && s.connectedForPresentation.load() && s.buffer) {
    ring = &s.buffer->ring;
    // This thread is the ring's one reader, as the presenter is: looking at the next frame
    // here moves past dropped frames exactly as its own look would.
    slot = ring->NextToRead();
    if (ring->WriteCount() != slot) {
      const live::StreamRing::SlotInfo info = ring->Info(slot);
      const size_t size = std::min<size_t>(info.frameSize, live::StreamRing::kSlotSize);
      m_copy.payload.assign(ring->Slot(slot), ring->Slot(slot) + size);
      m_copy.timeMs = static_cast<int64_t>(liveview::FileTimeOf(info.time) / 10000);
      m_copy.recorderTime = true;
    } else {
      ring = nullptr;
    }
  }
  OnTimer(id);
  // The presenter took the frame when the read count moved past it. A view change that drops
  // the ring's frames meanwhile can move it as well; such a frame is still one of the stream's,
  // in its order.
  if (ring && ring->ReadCount() != slot) m_sink(m_copy);
}

}  // namespace bridge
