// The live view of one camera with the recorder's coded pictures handed out as they are
// presented, for consumers that take the video as it came (the RTSP push).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "liveview/presentation/live_view_core.h"

namespace bridge {

// One coded picture as the recorder sent it, before decoding.
struct CodedPicture {
  std::vector<uint8_t> payload;
  // Milliseconds on the recorder's clock (the plain stream's time records), or on this
  // machine's steady clock when the recorder sends no time with its pictures (tagged).
  int64_t timeMs = 0;
  bool recorderTime = false;
};

// Called on the thread that decodes the pictures, before each is decoded; the picture is the
// sink's to keep or change.
using CodedPictureSink = std::function<void(CodedPicture& picture)>;

// A LiveViewCore whose pictures also go to a sink. Without a sink it is the plain live view.
class TappedLiveView final : public liveview::LiveViewCore {
 public:
  TappedLiveView(platform::Window& window, live::LoginSettings login,
                 liveview::PresenterSettings settings, live::ControlLinkFactory control_links,
                 CodedPictureSink sink);
  // Ends the session first: its threads call into this object until they have stopped.
  ~TappedLiveView() override;

  // Media reader (tagged): a copy to the sink, then the live view's own presentation.
  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override;

 private:
  // The window's timer (plain): the presenter takes at most one frame of the stream ring per
  // tick, when it is due; the frame it is about to look at is copied first and handed on once
  // the presenter has taken it.
  void OnTimerTapped(uint32_t id);

  platform::Window& m_window;
  CodedPictureSink m_sink;
  CodedPicture m_copy;  // the window's thread
};

}  // namespace bridge
