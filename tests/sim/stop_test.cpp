// Stop() ends every connection and thread promptly, whatever the clients are doing.
#include <gtest/gtest.h>

#include "platform/tick.h"
#include "sim/recorder.h"
#include "tests/sim/raw_client.h"

namespace {

using simtest::RawClient;

// Generous enough for a loaded machine; a loop that missed Stop() would hang far beyond it.
constexpr uint32_t kStopBoundMs = 1000;

TEST(RecorderStop, EndsWithClientsStreamingWaitingAndStalled) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.faults.push_back(
      {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 5});
  auto recorder = sim::Recorder::Start(config);
  ASSERT_NE(recorder, nullptr);

  // A client that starts a stream and never reads it: the recorder ends up blocked in a send.
  RawClient streaming(recorder->Port());
  ASSERT_TRUE(streaming.Read(16));
  streaming.SendPlain(36);
  // A client whose request meets the stall fault.
  RawClient stalled(recorder->Port());
  ASSERT_TRUE(stalled.Read(16));
  stalled.SendPlain(5);
  // A control channel whose second connection never comes.
  RawClient control(recorder->ControlFirstPort());
  ASSERT_TRUE(control.ReadU32());
  control.Send(simtest::U32Bytes({2}));
  ASSERT_TRUE(control.ReadU32());
  ASSERT_TRUE(recorder->WaitFor([](const auto& log) { return log.size() >= 3; }, 2000));
  platform::SleepMs(300);  // let the stream fill the socket buffers
  EXPECT_EQ(recorder->Counters().openConnections, 3u);

  uint32_t start = platform::TickCount();
  recorder->Stop();
  EXPECT_LT(platform::TicksSince(start), kStopBoundMs);
  recorder->Stop();  // idempotent
  EXPECT_EQ(recorder->Counters().openConnections, 0u);
  EXPECT_TRUE(stalled.PeerClosed(1000));
  EXPECT_TRUE(control.PeerClosed(1000));
  EXPECT_TRUE(streaming.PeerClosed(1000));
}

TEST(RecorderStop, EndsTaggedSideConnectionsAndRefusesNewOnes) {
  auto recorder = sim::Recorder::Start({});
  ASSERT_NE(recorder, nullptr);
  const uint16_t port = recorder->Port();
  RawClient idle(port), other(port);
  ASSERT_TRUE(idle.Read(16));
  ASSERT_TRUE(other.Read(16));

  uint32_t start = platform::TickCount();
  recorder.reset();  // the destructor stops
  EXPECT_LT(platform::TicksSince(start), kStopBoundMs);
  EXPECT_TRUE(idle.PeerClosed(1000));
  RawClient late(port);
  EXPECT_FALSE(late.Connected() && late.Read(16, 200));
}

}  // namespace
