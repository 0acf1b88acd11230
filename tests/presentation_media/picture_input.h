// A coded picture handed to a presenter as each reader hands it over: the media reader with a
// tagged header, the plain reader through the stream ring.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"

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

}  // namespace presentation_test
