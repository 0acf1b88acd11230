// A coded picture handed to a presenter as each reader hands it over: the media reader with a
// tagged header, the plain reader through the stream ring.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "platform/window/headless_window.h"

namespace presentation_test {

// Under a header of `format`, with room around the picture as the media input buffer has.
inline void PresentAsMedia(liveview::Presenter& presenter, uint8_t format,
                           const std::vector<uint8_t>& coded, uint8_t kind = 0) {
  std::vector<uint8_t> buffer(coded.size() + 32);
  std::copy(coded.begin(), coded.end(), buffer.begin() + 16);
  live::MediaHeader header;
  header.magic = live::kMediaMagic;
  header.totalLength = static_cast<uint32_t>(36 + coded.size());
  header.format = format;
  header.kind = kind;
  presenter.PresentMediaPicture(header, buffer.data() + 16, coded.size());
}

// Into the next slot of the session's ring, due at once, and presented from there.
inline void PresentFromRing(live::LiveSession& session, liveview::Presenter& presenter,
                            const std::vector<uint8_t>& coded) {
  live::StreamRing& ring = session.buffer->ring;
  ASSERT_LT(coded.size(), live::StreamRing::kSlotSize);
  const uint32_t slot = ring.WriteCount();
  std::memcpy(ring.Slot(slot), coded.data(), coded.size());
  ring.Info(slot).frameSize = static_cast<uint32_t>(coded.size());
  ring.Info(slot).time = live::TimeRecord{};  // all due at once
  ring.Publish();
  presenter.PresentFromRing();
  ASSERT_EQ(ring.ReadCount(), ring.WriteCount()) << "the frame was taken";
}

// Where each road hands the presenter a coded picture.
enum class Road { kPlainRing, kTaggedMedia };

// A presenter on a headless window of `client` size, fed through one road: the plain one set
// up at width x height with the stream running, as after a plain connect; the tagged one
// under headers of `format`.
struct Presentation {
  platform::HeadlessWindow window;
  live::LiveSession session;
  std::unique_ptr<liveview::Presenter> presenter;
  Road road;
  uint8_t format;

  Presentation(Road r, uint8_t media_format, int width, int height, platform::Size client,
               liveview::PresenterSettings settings = {})
      : window(client), road(r), format(media_format) {
    live::StartSession(session);
    presenter = std::make_unique<liveview::Presenter>(session, window, std::move(settings));
    if (road == Road::kPlainRing) {
      session.buffer = std::make_unique<live::MessageBuffer>();
      presenter->SetupPicture(width, height);
      session.connectedForPresentation = 1;
      session.streaming = 1;
    }
  }
  ~Presentation() {
    presenter->SetPictureObserver(nullptr);
    presenter->SetPlanarObserver(nullptr);
  }

  // One picture through the road, then what it posted.
  void Show(const std::vector<uint8_t>& coded) {
    if (road == Road::kPlainRing) {
      PresentFromRing(session, *presenter, coded);
    } else {
      PresentAsMedia(*presenter, format, coded);
    }
    window.ProcessPending();
  }
};

}  // namespace presentation_test
