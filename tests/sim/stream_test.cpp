// The plain stream on the wire: frame and audio framing, and the end of the stream when the
// client's next request arrives.
#include <gtest/gtest.h>

#include "live/byte_order.h"
#include "sim/recorder.h"
#include "sim/time_record.h"
#include "tests/sim/raw_client.h"

namespace {

using simtest::PlainMessage;
using simtest::RawClient;

struct Tally {
  int frames = 0;
  int audioBlocks = 0;
};

// Reads one whole frame or audio block (first message already read) and checks its pieces.
void ReadRest(RawClient& client, const PlainMessage& first, Tally* tally) {
  uint32_t size = live::GetU32(first.payload.data());
  uint32_t got = 0;
  while (got < size) {
    auto piece = client.ReadPlain();
    ASSERT_TRUE(piece);
    ASSERT_EQ(piece->code, first.code);
    got += static_cast<uint32_t>(piece->payload.size());
  }
  EXPECT_EQ(got, size);
  if (first.code == 41) {
    ++tally->frames;
  } else {
    EXPECT_EQ(size, 1002u);
    ++tally->audioBlocks;
  }
}

TEST(PlainStream, SendsFramedFramesAndAudioUntilTheNextRequest) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.eventIntervalMs = 0;
  config.frameSizeOverride = 10000;
  config.frameChunkSize = 4096;
  config.framesPerSecond = 50;
  config.audioBlocksPerSecond = 10;
  config.streamLeftoverMessages = 2;
  auto recorder = sim::Recorder::Start(config);
  ASSERT_NE(recorder, nullptr);
  RawClient client(recorder->Port());
  ASSERT_TRUE(client.Read(16));

  ASSERT_TRUE(client.SendPlain(36));
  Tally tally;
  while (tally.frames < 4 || tally.audioBlocks < 1) {
    auto first = client.ReadPlain();
    ASSERT_TRUE(first);
    ASSERT_TRUE(first->code == 41 || first->code == 40) << first->code;
    if (first->code == 41) {
      ASSERT_EQ(first->payload.size(), 28u);
      EXPECT_EQ(live::GetU32(first->payload.data()), 10000u);
      // The time record carries the recorder's clock; the active-channel bits name camera 1.
      EXPECT_EQ(live::GetU16(first->payload.data() + 4), sim::ClockNow()[0]);
      EXPECT_EQ(live::GetU32(first->payload.data() + 24), 1u);
    } else {
      ASSERT_EQ(first->payload.size(), 4u);
    }
    ReadRest(client, *first, &tally);
    ASSERT_LT(tally.frames, 100);
  }

  // A request while streaming: leftovers of the stream may come first, then its 255.
  ASSERT_TRUE(client.SendPlain(22, simtest::U32Bytes({50, 2})));
  int leftovers = 0;
  for (;;) {
    auto message = client.ReadPlain();
    ASSERT_TRUE(message);
    if (message->code == 255) {
      EXPECT_TRUE(message->payload.empty());
      break;
    }
    ASSERT_TRUE(message->code == 41 || message->code == 40) << message->code;
    ASSERT_LT(++leftovers, 50);  // what was in flight plus a few: the stream has ended
  }
  // Nothing follows the reply until the client starts a new stream.
  EXPECT_FALSE(client.ReadPlain(200));

  ASSERT_TRUE(client.SendPlain(36));
  auto resumed = client.ReadPlain();
  ASSERT_TRUE(resumed);
  EXPECT_TRUE(resumed->code == 41 || resumed->code == 40);

  auto log = recorder->Received();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0].code, 36u);
  EXPECT_EQ(log[1].code, 22u);
  EXPECT_EQ(log[2].code, 36u);
  EXPECT_EQ(recorder->Counters().streamsStarted, 2u);
}

}  // namespace
