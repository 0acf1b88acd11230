// The plain protocol against the simulated recorder: login, commands, stream, refusals and
// malformed input.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "live/camera_table.h"
#include "live/requests.h"
#include "platform/tick.h"
#include "resources/string_ids.h"
#include "tests/live_sim/session_harness.h"

namespace {

using namespace testing_support;
using sim::Connection;

// Module index 1 has four inputs but a name for the first alone; the login and input status tests
// rely on these counts and on "Door". Each caller gets its own copy and changes it before building
// the harness from it.
sim::RecorderConfig PlainConfig() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.ioModules = std::vector<sim::IoModuleConfig>(2);
  config.ioModules[1].inputs = 4;
  config.ioModules[1].outputs = 2;
  config.ioModules[1].inputNames = {"Door"};
  return config;
}

// Shifts the value out low byte first, so the payload does not depend on the host's byte order:
// U32(1) gives 1, 0, 0, 0.
std::vector<uint8_t> U32(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(PlainSession, FullLoginOnControlChannelAndMainConnection) {
  SessionHarness h(PlainConfig());
  ASSERT_EQ(h.LoginPlain(), 0u);
  live::LiveSession& s = h.Session();
  auto log = h.Recorder().Received();

  // Control channel: client kind, channel id on the second connection, then the login with
  // the transformed password and the user name as the recorder recovered them.
  EXPECT_EQ(Codes(log, Connection::kControlFirst),
            (std::vector<uint32_t>{sim::kControlClientKindCode, 7}));
  EXPECT_EQ(Codes(log, Connection::kControlSecond),
            (std::vector<uint32_t>{sim::kControlChannelIdCode}));
  // The loop alone would also pass on a log without any login message. The exact code lists
  // checked around it prove that 7 and 6 did arrive.
  for (const auto& m : log) {
    if (m.connection == Connection::kControlFirst && m.code == 7) {
      EXPECT_EQ(m.user, "admin");
      EXPECT_EQ(m.password, "1234");
    }
    if (m.connection == Connection::kMain && m.code == 6) {
      EXPECT_EQ(m.user, "admin");
      EXPECT_EQ(m.password, "1234");
      EXPECT_EQ(m.payload.size(), 256u);
    }
  }
  // Compared as a whole list, so a missing, repeated or reordered request fails the test, not just
  // a wrong one.
  EXPECT_EQ(Codes(log, Connection::kMain),
            (std::vector<uint32_t>{0, 13, 6, 15, 16, 17, 16, 17, 18, 19, 18, 19, 37}));
  EXPECT_EQ(s.multiViewFlags, 7u);
  EXPECT_EQ(s.credentialsReached.load(), 1u);
  // Fatal on purpose: with fewer modules the reads of modules[1] below would have nothing valid to
  // look at.
  ASSERT_EQ(s.moduleCount, 2u);
  EXPECT_EQ(s.modules[1].inputCount, 4u);
  EXPECT_EQ(s.modules[1].outputCount, 2u);
  EXPECT_EQ(s.modules[1].InputName(0), "Door");
}

TEST(PlainSession, CameraListViewSizeAndQualityCommands) {
  sim::RecorderConfig config = PlainConfig();
  // Camera index 1 gets values of its own, so that the numbers found in the session after command
  // 14 can be traced to the camera selected there.
  config.cameras[1].presetCount = 7;
  config.cameras[1].capabilityBits = 0x0F;
  SessionHarness h(config);
  ASSERT_EQ(h.LoginPlain(), 0u);
  live::LiveSession& s = h.Session();

  ASSERT_TRUE(h.Command(5));
  live::TakeCameraTable(s);
  // Both offsets address camera index 1: its name starts 64 bytes into the table, and its presence
  // flag is the second 32-bit word of the presence area, hence the + 4.
  EXPECT_STREQ(reinterpret_cast<const char*>(s.cameraTable.data() + 64), "Camera 2");
  EXPECT_EQ(live::GetU32(s.cameraTable.data() + live::plain::kCameraPresenceOffset + 4), 1u);

  s.buffer->ring.Publish();  // a frame left from before must go with the view change
  // The argument is the zero-based index, so 1 selects "Camera 2". The reply must bring that
  // camera's capability bits and preset count into the session.
  ASSERT_TRUE(h.Command(14, U32(1)));
  EXPECT_EQ(s.currentCamera.load(), 1);
  EXPECT_EQ(s.capabilityBits.load(), 0x0Fu);
  EXPECT_EQ(s.presetCount.load(), 7u);
  EXPECT_EQ(s.buffer->ring.Available(), 0u);

  struct SizeCase {
    uint16_t code;
    uint32_t rotated;
    int width, height;
  } sizes[] = {{0, 0, 320, 240}, {1, 0, 176, 144}, {2, 1, 120, 160}};
  for (const SizeCase& c : sizes) {
    // Set before the command goes out, because the size expected afterwards depends on both the
    // code and this flag: code 2 with rotation gives 120 by 160, a 160 by 120 picture with its
    // sides swapped.
    s.rotated = c.rotated;
    ASSERT_TRUE(h.Command(26, {static_cast<uint8_t>(c.code), 0, 0, 0}));
    EXPECT_EQ(s.pictureWidth.load(), c.width);
    EXPECT_EQ(s.pictureHeight.load(), c.height);
    // The hook must have been told the same width as the session holds, rotation included.
    EXPECT_EQ(h.Hooks().lastWidth.load(), c.width);
  }
  // Rotation is cleared without another size command. After command 27 the expected size is 160 by
  // 120, the last case of the loop with its sides swapped back.
  s.rotated = 0;
  ASSERT_TRUE(h.Command(22, {50, 0, 0, 0, 2, 0, 0, 0}));
  ASSERT_TRUE(h.Command(27, U32(1)));
  EXPECT_EQ(s.pictureWidth.load(), 160);
  EXPECT_EQ(s.pictureHeight.load(), 120);

  auto log = h.Recorder().Received();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back().code, 27u);
  // Commands 22 and 27 were the last two sent, so the quality command is the entry before the
  // last. The log covers all connections, so this also relies on no other message coming between
  // or after them.
  const auto& quality = log[log.size() - 2];
  EXPECT_EQ(quality.code, 22u);
  EXPECT_EQ(quality.payload, (std::vector<uint8_t>{50, 0, 0, 0, 2, 0, 0, 0}));
}

// Runs a stream of frames of one size and returns what the presentation side saw.
struct StreamResult {
  // Filled from the harness's framesConsumed, so a frame counts once the reader has taken it.
  uint32_t published = 0;
  uint32_t framesSent = 0;
};

// Logs in, selects camera 0 and lets the stream run until at least six frames were sent or three
// seconds have passed. The harness lives inside the call, so each size starts with a fresh
// recorder and session.
StreamResult StreamFramesOf(uint32_t size) {
  sim::RecorderConfig config = PlainConfig();
  config.frameSizeOverride = size;
  // Well below both sizes under test, so a frame has to be put together from several pieces.
  config.frameChunkSize = 4000;
  config.framesPerSecond = 50;
  SessionHarness h(config);
  // EXPECT and not ASSERT, here and below: a fatal assertion returns without a value, which does
  // not compile in a function that returns a StreamResult.
  EXPECT_EQ(h.LoginPlain(), 0u);
  EXPECT_TRUE(h.Command(14, U32(0)));
  h.StartNetworkLoop();
  h.Recorder().WaitFor(
      [](const std::vector<sim::ClientMessage>& log) {
        return LastCode(log, Connection::kMain) == 36;
      },
      2000);
  const uint32_t start = platform::TickCount();
  // Waits for frames sent, not for frames consumed: with oversize frames none is consumed, and
  // such a wait would always run to its limit. At 50 frames a second six take about 120 ms.
  while (h.Recorder().Counters().framesSent < 6 && platform::TicksSince(start) < 3000)
    platform::SleepMs(10);
  // Gives the frames already sent time to pass through the ring before the counts are taken.
  platform::SleepMs(100);
  StreamResult r;
  r.framesSent = h.Recorder().Counters().framesSent;
  r.published = h.framesConsumed.load();
  // Zero also for the oversize run: a frame that is too large is skipped and does not end the
  // session with an error.
  EXPECT_EQ(h.StopNetworkLoop(), 0u);
  if (r.published) {
    // The list is shared with the harness's reader, hence the lock.
    std::lock_guard<std::mutex> guard(h.consumedLock);
    for (uint32_t s : h.consumedSizes) EXPECT_EQ(s, size);
  }
  return r;
}

TEST(PlainSession, FramesUpTo16383BytesArePublishedAndLargerDropped) {
  StreamResult fits = StreamFramesOf(16383);
  EXPECT_GE(fits.framesSent, 6u);
  // Frames still on their way when the stream is stopped are not counted.
  EXPECT_GE(fits.published, 5u) << "whole 16383-byte frames reach the ring";
  StreamResult tooBig = StreamFramesOf(16384);
  // Shows that frames did go out, so that the zero below means they were dropped and not that the
  // stream failed to start.
  EXPECT_GE(tooBig.framesSent, 6u);
  EXPECT_EQ(tooBig.published, 0u);
}

TEST(PlainSession, CommandQueuedDuringTheStreamEndsItAndANewStreamStarts) {
  SessionHarness h(PlainConfig());
  ASSERT_EQ(h.LoginPlain(), 0u);
  ASSERT_TRUE(h.Command(14, U32(0)));
  h.StartNetworkLoop();
  ASSERT_TRUE(h.Recorder().WaitFor(
      [](const auto& log) { return LastCode(log, Connection::kMain) == 36; }, 2000));
  const uint32_t start = platform::TickCount();
  while (h.framesConsumed.load() < 3 && platform::TicksSince(start) < 3000) platform::SleepMs(10);
  EXPECT_GE(h.framesConsumed.load(), 3u);
  EXPECT_EQ(h.Session().streaming.load(), 1u);

  h.Queue(32);  // camera status, answered with its 16 bytes
  EXPECT_EQ(h.Session().commandPending.load(), 0u)
      << "QueueCommand returns once the command is taken";
  ASSERT_TRUE(h.Recorder().WaitFor(
      [](const auto& log) {
        // Code 36 in last place proves that a new stream was requested, and 32 directly before it
        // that nothing else was sent between. The size check keeps the second index in range.
        auto codes = Codes(log, Connection::kMain);
        return codes.size() >= 2 && codes.back() == 36 && codes[codes.size() - 2] == 32;
      },
      2000));
  EXPECT_EQ(h.Session().cameraStatus[0].load(), 3) << "the status reply was taken in";
  EXPECT_EQ(h.StopNetworkLoop(), 0u);
}

// Codes on the main connection from the first `first` onwards.
std::vector<uint32_t> CodesFrom(const std::vector<sim::ClientMessage>& log, uint32_t first) {
  const auto codes = Codes(log, Connection::kMain);
  // When the code is absent, find returns the end and the result is empty; InOrder depends on
  // this.
  const auto from = std::find(codes.begin(), codes.end(), first);
  return std::vector<uint32_t>(from, codes.end());
}

// True when `later` follows `earlier` on the main connection.
bool InOrder(const std::vector<sim::ClientMessage>& log, uint32_t earlier, uint32_t later) {
  const auto codes = CodesFrom(log, earlier);
  // The first element is the earlier code itself, so the search starts one behind it, and the
  // empty check keeps that start valid. Other codes may lie between: 32, 36, 29 counts as 32
  // before 29.
  return !codes.empty() && std::find(codes.begin() + 1, codes.end(), later) != codes.end();
}

// Two threads queue at once (the user interface and camera control do): the second waits
// until the first command has left the pending slot, and both reach the recorder in order.
// The network loop starts only after a pause, so the second command is seen waiting however
// fast the machine is.
TEST(PlainSession, ASecondCommandWaitsUntilTheFirstLeftThePendingSlot) {
  SessionHarness h(PlainConfig());
  ASSERT_EQ(h.LoginPlain(), 0u);
  live::LiveSession& s = h.Session();
  // The flags are read while the threads still run, so they are atomic. The results are plain
  // values and may be read only after the joins.
  std::atomic<bool> firstDone{false}, secondDone{false};
  live::CommandHandOff firstResult{}, secondResult{};
  std::thread first([&] {
    firstResult = h.Queue(32);
    firstDone = true;
  });
  const uint32_t start = platform::TickCount();
  while (!s.commandPending.load() && platform::TicksSince(start) < 2000) platform::SleepMs(1);
  ASSERT_EQ(s.commandPending.load(), 1u);
  std::thread second([&] {
    secondResult = h.Queue(29);
    secondDone = true;
  });
  platform::SleepMs(200);
  EXPECT_EQ(s.pending.code, 32u) << "the second command did not take the slot of the first";
  // The first call has not returned either: its command is placed, but without a network loop
  // nobody takes it.
  EXPECT_FALSE(firstDone.load());
  EXPECT_FALSE(secondDone.load());

  h.StartNetworkLoop();
  first.join();
  second.join();
  EXPECT_EQ(firstResult, live::CommandHandOff::kTaken);
  EXPECT_EQ(secondResult, live::CommandHandOff::kTaken);
  // The stream may send a 36 between the two commands, so the order is checked and not that they
  // are adjacent.
  EXPECT_TRUE(h.Recorder().WaitFor([](const auto& log) { return InOrder(log, 32, 29); }, 2000));
  EXPECT_EQ(h.StopNetworkLoop(), 0u);
}

// A recorder that takes seconds to answer keeps the slot taken all that time; a command
// queued meanwhile is not dropped but goes out after the answer.
TEST(PlainSession, ACommandQueuedWhileASlowRecorderHoldsTheSlotStillArrives) {
  constexpr uint32_t kAnswerDelayMs = 3000;
  // With a longer delay the second command would run into the wait limit and be given up, and the
  // test would fail for the wrong reason.
  static_assert(kAnswerDelayMs < live::kCommandWaitLimitMs);
  sim::RecorderConfig config = PlainConfig();
  config.faults.push_back({sim::FaultAction::kDelayReply, sim::FaultTrigger::kAtCode,
                           Connection::kMain, 0, 32, kAnswerDelayMs});
  SessionHarness h(config);
  ASSERT_EQ(h.LoginPlain(), 0u);
  ASSERT_TRUE(h.Command(14, U32(0)));
  h.StartNetworkLoop();
  live::CommandHandOff firstResult{};
  std::thread first([&] { firstResult = h.Queue(32); });
  // The status request is on the wire and unanswered: the slot is taken.
  ASSERT_TRUE(h.Recorder().WaitFor(
      [](const auto& log) { return LastCode(log, Connection::kMain) == 32; }, 2000));
  // Sending the command does not free the slot; it stays taken until the answer has been read.
  EXPECT_EQ(h.Session().commandPending.load(), 1u);

  // Blocks this thread for most of the delay, since the slot is freed only when the late answer
  // arrives.
  EXPECT_EQ(h.Queue(29), live::CommandHandOff::kTaken);
  EXPECT_EQ(h.Session().cameraStatus[0].load(), 3)
      << "the second command waited for the first one's answer";
  first.join();
  EXPECT_EQ(firstResult, live::CommandHandOff::kTaken);
  ASSERT_TRUE(h.Recorder().WaitFor([](const auto& log) { return InOrder(log, 32, 29); }, 2000));
  const auto codes = CodesFrom(h.Recorder().Received(), 32);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), 29u), 1) << "sent once";
  EXPECT_EQ(h.StopNetworkLoop(), 0u);
}

// With no frames coming in, the stream's wait must notice a queued command by itself; if it woke
// only for data, Queue would sit out its limit.
TEST(PlainSession, SilentRecorderDoesNotHoldAQueuedCommand) {
  sim::RecorderConfig config = PlainConfig();
  config.silentStream = true;
  SessionHarness h(config);
  ASSERT_EQ(h.LoginPlain(), 0u);
  ASSERT_TRUE(h.Command(14, U32(0)));
  h.StartNetworkLoop();
  ASSERT_TRUE(h.Recorder().WaitFor(
      [](const auto& log) { return LastCode(log, Connection::kMain) == 36; }, 2000));
  const uint32_t start = platform::TickCount();
  h.Queue(29);
  EXPECT_LT(platform::TicksSince(start), 1000u) << "the stream noticed the command";
  // The command reached the recorder; a new stream (code 36) may already follow it.
  ASSERT_TRUE(h.Recorder().WaitFor(
      [](const auto& log) {
        const auto codes = Codes(log, Connection::kMain);
        // Searched for anywhere in the log, because a last-code check would fail as soon as the
        // next 36 arrives.
        return std::find(codes.begin(), codes.end(), 29u) != codes.end();
      },
      2000));
  h.StopNetworkLoop();
}

struct RefusalCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything.
  void (*configure)(sim::RecorderConfig&);
  uint32_t error;
  uint32_t connectState;
};

TEST(PlainSession, RefusalsEndWithTheirErrors) {
  // Each case must end with its own error. Only the client check moves connectState on to
  // kClientRejected; the other three leave it at kConnectPending.
  const RefusalCase cases[] = {
      {"control login", [](sim::RecorderConfig& c) { c.refuseLogin = true; },
       SessionHarness::kControlLoginFailed, live::kConnectPending},
      {"password", [](sim::RecorderConfig& c) { c.refusePassword = true; }, res::kErrNameOrPassword,
       live::kConnectPending},
      {"client check", [](sim::RecorderConfig& c) { c.refuseClientCheck = true; },
       res::kErrServerRejectClientType, live::kClientRejected},
      {"key request unanswered",
       [](sim::RecorderConfig& c) {
         // Drops the main connection when code 13 arrives, the second request of a normal login
         // there, so no key is received.
         c.faults.push_back(
             {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAtCode, Connection::kMain, 0, 13});
       },
       res::kErrGetKey, live::kConnectPending},
  };
  for (const RefusalCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = PlainConfig();
    c.configure(config);
    SessionHarness h(config);
    EXPECT_EQ(h.LoginPlain(), c.error);
    EXPECT_EQ(h.Session().connectState.load(), c.connectState);
  }
}

TEST(PlainSession, RefusalHelloIsRecognised) {
  sim::RecorderConfig config = PlainConfig();
  config.generation = sim::Generation::kRefuse;
  SessionHarness h(config);
  EXPECT_EQ(h.LoginPlain(), SessionHarness::kNotPlain);
  // The refusing first word stays in the session, so a caller can tell a refusal from some other
  // hello that is not plain.
  EXPECT_EQ(h.Session().hello.Word(0), live::kPlainRefused);
}

struct StreamFaultCase {
  const char* name;
  sim::Fault fault;
  uint32_t error;
};

// Here the loop must end by itself, without StopNetworkLoop. A lost connection is reported
// differently from malformed framing: both framing cases share one error.
TEST(PlainSession, StreamFaultsEndTheExchangeCleanly) {
  const StreamFaultCase cases[] = {
      {"recorder closes mid-stream",
       {sim::FaultAction::kDisconnect, sim::FaultTrigger::kInStream, Connection::kMain, 3},
       res::kErrGetVideoResponse},
      {"oversize length",
       {sim::FaultAction::kOversizeLength, sim::FaultTrigger::kInStream, Connection::kMain, 2},
       res::kErrGetRequestDataCommand},
      {"wrong continuation code",
       {sim::FaultAction::kWrongContinuationCode, sim::FaultTrigger::kInStream, Connection::kMain,
        2},
       res::kErrGetRequestDataCommand},
  };
  for (const StreamFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = PlainConfig();
    config.faults.push_back(c.fault);
    SessionHarness h(config);
    ASSERT_EQ(h.LoginPlain(), 0u);
    ASSERT_TRUE(h.Command(14, U32(0)));
    h.StartNetworkLoop();
    uint32_t error = 0;
    // Fatal, because the error value means nothing while the loop is still running.
    ASSERT_TRUE(h.WaitLoopEnded(5000, &error));
    EXPECT_EQ(error, c.error);
    // The streaming flag must be cleared on the error path too, not just after an orderly stop.
    EXPECT_EQ(h.Session().streaming.load(), 0u);
  }
}

TEST(PlainSession, StillPictureExchangeHandsOverTheJpegBytes) {
  SessionHarness h(PlainConfig());
  ASSERT_EQ(h.LoginPlain(), 0u);
  ASSERT_TRUE(h.Command(14, U32(0)));
  h.Session().snapshotRequested = 1;
  // Called directly with no network loop started, so this exchange has the main connection to
  // itself. It must turn the request flag set above into snapshotTaken.
  EXPECT_EQ(live::FetchStillPicture(h.Session()), 0u);
  std::lock_guard<std::mutex> guard(h.Hooks().lock);
  EXPECT_FALSE(h.Hooks().lastStill.empty());
  EXPECT_TRUE(h.Hooks().lastStillSnapshot);
  EXPECT_EQ(h.Session().snapshotRequested.load(), 0u);
  EXPECT_EQ(h.Session().snapshotTaken.load(), 1u);
  auto codes = Codes(h.Recorder().Received(), Connection::kMain);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.back(), 12u);
}

TEST(PlainSession, InputStatusTellsTheIoDialogWhichInputsTriggered) {
  sim::RecorderConfig config = PlainConfig();
  sim::InputReport report;
  report.moduleBits[1] = 0x0001;  // module 2, input 1 ("Door")
  // The values run year, month, one that the message does not show (3), day, hour, minute, second,
  // and a last one that is not shown either.
  report.time = {2007, 1, 3, 31, 23, 59, 58, 0};
  config.inputReports = {report};
  SessionHarness h(config);
  ASSERT_EQ(h.LoginPlain(), 0u);
  EXPECT_TRUE(live::PollInputStatus(h.Session()));
  EXPECT_TRUE(live::PollInputStatus(h.Session()));  // nothing changed: no message
  std::lock_guard<std::mutex> guard(h.Hooks().lock);
  // Comparing the whole list also proves that the second poll added nothing. Module index 1 is
  // shown as 02, counted from one with two digits, and the name comes from the module's configured
  // inputs.
  EXPECT_EQ(h.Hooks().ioMessages,
            (std::vector<std::string>{"2007/01/31 23:59:58 (Module 02)Door"}));
}

}  // namespace
