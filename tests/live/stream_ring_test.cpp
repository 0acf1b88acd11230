// The stream ring's hand-over between the network thread and the presentation, including the
// emptying at a view change while the reader may be in the middle of a frame.
#include <gtest/gtest.h>

#include "live/stream_ring.h"

namespace {

using live::StreamRing;

TEST(StreamRing, ResetDropsWhatWasPublishedAndTheReaderStepsOverIt) {
  StreamRing ring;
  for (int i = 0; i < 3; ++i) ring.Publish();
  ring.Reset();
  EXPECT_EQ(ring.Available(), 0u);
  EXPECT_EQ(ring.NextToRead(), 3u);
  ring.Publish();
  EXPECT_EQ(ring.Available(), 1u);
  EXPECT_EQ(ring.NextToRead(), 3u) << "the first frame after the reset is the next one read";
}

// The reader has taken frame 0 and not finished with it when the writer empties the ring: the
// writer may fill every other slot, but not the one being read.
TEST(StreamRing, AResetNeverHandsTheWriterTheSlotBeingRead) {
  StreamRing ring;
  ring.Publish();
  const uint32_t reading = ring.NextToRead();
  ASSERT_EQ(reading, 0u);
  ring.Reset();
  uint32_t written = 0;
  while (!ring.Full() && written < 2 * StreamRing::kSlots) {
    ring.Publish();
    ++written;
  }
  EXPECT_EQ(written, StreamRing::kSlots - 1);
  EXPECT_EQ(ring.Slot(ring.WriteCount()), ring.Slot(reading)) << "the slot it waits for";
  ring.Consume();
  EXPECT_FALSE(ring.Full());
  EXPECT_EQ(ring.NextToRead(), 1u) << "frames published after the reset are shown";
}

}  // namespace
