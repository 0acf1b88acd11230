// The session's own threads from connect to teardown, for both generations.
#include <gtest/gtest.h>

#include "live/command_queue.h"
#include "live/session_messages.h"
#include "live/session_threads.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/string_ids.h"
#include "tests/live_sim/session_harness.h"

namespace {

using namespace testing_support;

// Adds the messages and posts to what is recorded. The session's threads write them while the test
// runs, so both lists are guarded by the inherited lock.
class ThreadHooks : public RecordingHooks {
 public:
  void ShowMessage(uint32_t id) override {
    std::lock_guard<std::mutex> guard(lock);
    messages.push_back(id);
  }
  void Post(uint32_t message) override {
    std::lock_guard<std::mutex> guard(lock);
    posts.push_back(message);
  }
  std::vector<uint32_t> messages, posts;
};

// Runs the client's own threads against a recorder, where SessionHarness calls the login steps one
// by one. The constructor returns while the connect worker is still busy, so a test has to wait
// for a state before it checks anything. Tests call TearDown themselves; there is no destructor
// that does it.
struct SessionRun {
  std::unique_ptr<sim::Recorder> recorder;
  live::LiveSession session;
  ThreadHooks hooks;

  explicit SessionRun(sim::RecorderConfig config, std::u16string password = u"1234")
      : recorder(sim::Recorder::Start(std::move(config))) {
    session.login = {u"127.0.0.1", Port16(recorder->Port()), u"admin", std::move(password)};
    session.hooks = &hooks;
    session.controlLinkFactory = ptz::MakeControlChannelFactory();
    EXPECT_TRUE(live::StartSession(session));
    EXPECT_TRUE(live::StartConnectWorker(session));
  }
  bool WaitFor(const std::function<bool()>& condition, uint32_t ms = 5000) {
    const uint32_t start = platform::TickCount();
    // The condition is called again every 5 ms and may take the hooks' lock itself, so a caller
    // must not hold that lock while waiting.
    while (!condition()) {
      if (platform::TicksSince(start) > ms) return false;
      platform::SleepMs(5);
    }
    return true;
  }
  // Tears down and returns how long it took.
  uint32_t TearDown() {
    const uint32_t start = platform::TickCount();
    live::TearDown(session);
    return platform::TicksSince(start);
  }
};

bool AllEnded(live::LiveSession& s) {
  // Asks both that each thread has ended and that it no longer counts as started. A thread that
  // was never started passes too, such as the network thread of a tagged session.
  return s.connectWorker.HasEnded() && s.networkThread.HasEnded() && s.mediaReader.HasEnded() &&
         s.eventReader.HasEnded() && !s.connectWorker.Started() && !s.networkThread.Started() &&
         !s.mediaReader.Started() && !s.eventReader.Started();
}

// The teardown's own waits: the network thread (up to 1000 ms) and the settling 1000 ms.
constexpr uint32_t kPrescribedMs = live::kTeardownSettleMs + live::kNetworkThreadWaitMs;

TEST(SessionThreads, PlainSessionRunsStreamsAndTearsDownInTime) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  SessionRun run(config);
  // The buffer used further down may be touched only after this wait, because it is made during
  // the login.
  ASSERT_TRUE(run.WaitFor([&] { return run.session.running.load() == 1; }));
  EXPECT_EQ(run.session.connectState.load(), live::kConnectedPlain);
  // Selects camera 0. The length is given because the payload is four zero bytes, which would
  // measure as an empty string.
  run.session.outgoing.Set(live::plain::kSelectView, "\0\0\0\0", 4);
  live::QueueCommand(run.session);
  // WriteCount also counts frames that have been read since, whereas Available could be back at 0
  // when the test looks.
  ASSERT_TRUE(run.WaitFor([&] { return run.session.buffer->ring.WriteCount() > 0; }));
  EXPECT_EQ(run.session.connectedForPresentation.load(), 1u);
  const uint32_t took = run.TearDown();
  // The 200 ms are slack for scheduling on top of the two waits that the teardown is allowed.
  EXPECT_LE(took, kPrescribedMs + 200);
  EXPECT_TRUE(AllEnded(run.session));
  std::lock_guard<std::mutex> guard(run.hooks.lock);
  EXPECT_TRUE(run.hooks.messages.empty()) << "closing reports nothing";
}

// Nothing would ever take a command from the slot, so queueing does not wait for it: every
// command returns at once, the second as the first.
TEST(SessionThreads, TaggedSessionHasNoNetworkThreadAndQueueingDoesNotWait) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  SessionRun run(config);
  ASSERT_TRUE(run.WaitFor([&] { return run.session.connectState.load() == live::kConnectedTagged; }));
  // Pictures of a tagged session reach the hook without a network thread, so their arrival shows
  // the session is working before commands are queued.
  ASSERT_TRUE(run.WaitFor([&] { return run.hooks.mediaPictures.load() > 0; }));
  // Two commands in a row: if the first were left in the slot, the second would have to wait for
  // it.
  for (uint32_t code : {live::plain::kCameraList, live::plain::kCameraStatus}) {
    run.session.outgoing.Set(code);
    EXPECT_EQ(live::QueueCommand(run.session), live::CommandHandOff::kNoNetworkThread);
  }
  EXPECT_EQ(run.session.commandPending.load(), 0u);
  EXPECT_FALSE(run.session.networkThread.Started());
  const uint32_t took = run.TearDown();
  // No network thread was started, so its wait is not part of the limit.
  EXPECT_LE(took, live::kTeardownSettleMs + 200);
  EXPECT_TRUE(AllEnded(run.session));
}

struct OutcomeCase {
  const char* name;
  void (*configure)(sim::RecorderConfig&);
  uint32_t connectState;
  // 0 means that the wait does not look at the login error.
  uint32_t loginError;
};

TEST(SessionThreads, ConnectOutcomes) {
  // A refused password ends in the same state as a good login, kConnectedPlain, because the state
  // is set before the credentials are answered. Only loginError tells the two apart.
  const OutcomeCase cases[] = {
      {"refusal hello", [](sim::RecorderConfig& c) { c.generation = sim::Generation::kRefuse; },
       live::kConnectRefusedByHello, 0},
      {"refused control login", [](sim::RecorderConfig& c) { c.refuseLogin = true; }, live::kConnectFailed, 0},
      {"refused client check", [](sim::RecorderConfig& c) { c.refuseClientCheck = true; },
       live::kClientRejected, res::kErrServerRejectClientType},
      {"refused password", [](sim::RecorderConfig& c) { c.refusePassword = true; }, live::kConnectedPlain,
       res::kErrNameOrPassword},
      // A control channel that ends its handshake without "RDY" still carries the session.
      {"no ready text", [](sim::RecorderConfig& c) { c.controlReadyText = false; }, live::kConnectedPlain, 0},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = sim::Generation::kPlain;
    c.configure(config);
    SessionRun run(config);
    // State and error are polled together, since the error can arrive some time after the state.
    ASSERT_TRUE(run.WaitFor([&] {
      return run.session.connectState.load() == c.connectState &&
             (c.loginError == 0 || run.session.loginError.load() == c.loginError);
    }));
    EXPECT_NE(live::MessageForConnectState(c.connectState), 0u);
    // Only the case without the ready text gets here. It has to go on to a running session, which
    // the connect state alone would not prove.
    if (c.loginError == 0 && c.connectState == live::kConnectedPlain) {
      EXPECT_TRUE(run.WaitFor([&] { return run.session.running.load() == 1; }));
    }
    run.TearDown();
    EXPECT_TRUE(AllEnded(run.session));
  }
}

struct StallCase {
  const char* name;
  sim::Generation generation;
  sim::Fault fault;
};

TEST(SessionThreads, TeardownWhileTheRecorderStallsEndsInTime) {
  const StallCase cases[] = {
      {"plain, key request unanswered", sim::Generation::kPlain,
       {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 13}},
      {"plain, control channel silent after its hello", sim::Generation::kPlain,
       {sim::FaultAction::kStall, sim::FaultTrigger::kAfterHello, sim::Connection::kControlFirst}},
      {"tagged, name block unanswered", sim::Generation::kTagged,
       {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 8}},
  };
  for (const StallCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    config.generation = c.generation;
    config.faults.push_back(c.fault);
    SessionRun run(config);
    // Long enough for the login to reach the step that stalls. The check that follows would fail
    // if the login had gone through instead.
    platform::SleepMs(300);
    EXPECT_FALSE(run.session.running.load()) << "the login has not finished";
    const uint32_t took = run.TearDown();
    // A thread blocked on an answer that never comes has to be woken by the teardown. If it were
    // left to a receive timeout, the limit could be passed.
    EXPECT_LE(took, kPrescribedMs + 200);
    EXPECT_TRUE(AllEnded(run.session));
  }
}

TEST(SessionThreads, RecorderClosingMidStreamReportsDisconnected) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.faults.push_back({sim::FaultAction::kDisconnect, sim::FaultTrigger::kInStream, sim::Connection::kMain, 5});
  SessionRun run(config);
  ASSERT_TRUE(run.WaitFor([&] { return run.session.running.load() == 1; }));
  run.session.outgoing.Set(live::plain::kSelectView, "\0\0\0\0", 4);
  live::QueueCommand(run.session);
  // The close request is waited for first, so the list of messages is complete when it is
  // compared. That list must hold the disconnect text exactly once.
  ASSERT_TRUE(run.WaitFor([&] {
    std::lock_guard<std::mutex> guard(run.hooks.lock);
    return !run.hooks.posts.empty() && run.hooks.posts.back() == live::kWmClose;
  }));
  {
    std::lock_guard<std::mutex> guard(run.hooks.lock);
    EXPECT_EQ(run.hooks.messages, (std::vector<uint32_t>{res::kTextDisconnected}));
  }
  run.TearDown();
  EXPECT_TRUE(AllEnded(run.session));
}

}  // namespace
