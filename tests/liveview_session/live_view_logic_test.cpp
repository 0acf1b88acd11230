// The live view's connected handler and camera selection against the simulated recorder,
// with the session's own threads.
#include <gtest/gtest.h>

#include "live/session_threads.h"
#include "liveview/session/live_view_logic.h"
#include "platform/tick.h"
#include "ptz/control_channel.h"
#include "resources/string_ids.h"
#include "sim/recorder.h"

namespace {

// Runs a live session against a simulated recorder on the loopback address and checks both ends:
// the messages the recorder received and the state the view logic keeps. Each test builds a
// Session, which starts the recorder first because its port goes into the login, then the session
// threads and the connect worker. The test waits for the connect state, lets the logic handle it,
// changes the box's selection and applies it. Teardown runs in the destructor body, while the
// recorder, hooks and logic still exist.
struct Session {
  std::unique_ptr<sim::Recorder> recorder;
  live::LiveSession session;
  live::SessionHooks hooks;
  liveview::LiveViewLogic logic{session};

  // The port's digits are ASCII, so widening them one by one gives a valid UTF-16 string. Login,
  // hooks and link factory are set before the threads that may use them start.
  explicit Session(sim::RecorderConfig config) : recorder(sim::Recorder::Start(std::move(config))) {
    const std::string port = std::to_string(recorder->Port());
    session.login = {u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin", u"1234"};
    session.hooks = &hooks;
    session.controlLinkFactory = ptz::MakeControlChannelFactory();
    live::StartSession(session);
    live::StartConnectWorker(session);
  }
  ~Session() { live::TearDown(session); }

  // Posts the connected message every 66 ms as the connecting timer does, until handled.
  liveview::LiveViewLogic::Connected WaitConnected() {
    const uint32_t start = platform::TickCount();
    while (platform::TicksSince(start) < 5000) {
      // Only the plain state is handled here; a tagged connection would run into the 5 second
      // limit and give kIgnored.
      if (session.connectState.load() == live::kConnectedPlain) {
        auto outcome = logic.OnPlainConnected();
        if (outcome != liveview::LiveViewLogic::Connected::kIgnored) return outcome;
      }
      platform::SleepMs(66);
    }
    return liveview::LiveViewLogic::Connected::kIgnored;
  }
  std::vector<sim::ClientMessage> MainMessages() {
    std::vector<sim::ClientMessage> main;
    for (auto& m : recorder->Received()) {
      if (m.connection == sim::Connection::kMain) main.push_back(m);
    }
    return main;
  }
};

// Flags 7 offer the 4, 9 and 16 channel views; 6 lacks the lowest bit and with it "4 Channel".
sim::RecorderConfig Plain(uint32_t multiview) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.multiviewFlags = multiview;
  return config;
}

TEST(LiveViewLogic, PlainConnectAsksForListViewSizeAndQuality) {
  Session s(Plain(6));  // "9 Channel" and "16 Channel" only
  ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
  auto main = s.MainMessages();
  // After the login (0, 13, 6, 15-19, 37): 5, 14 with view 18, 26 with 176x144, 22 "Mid Quality".
  ASSERT_GE(main.size(), 4u);
  std::vector<uint32_t> codes;
  for (auto& m : main) {
    // Login messages are left out, so the comparison below fixes the order of these four and that
    // each was sent once.
    if (m.code == 5 || m.code == 14 || m.code == 26 || m.code == 22) codes.push_back(m.code);
  }
  EXPECT_EQ(codes, (std::vector<uint32_t>{5, 14, 26, 22}));
  for (auto& m : main) {
    if (m.code == 14) {
      EXPECT_EQ(m.payload, (std::vector<uint8_t>{18, 0, 0, 0}));
    }
    if (m.code == 26) {
      EXPECT_EQ(m.payload, (std::vector<uint8_t>{1, 0, 0, 0}));
    }
    if (m.code == 22) {
      EXPECT_EQ(m.payload, (std::vector<uint8_t>{50, 0, 0, 0, 2, 0, 0, 0}));
    }
  }
  const int n = s.logic.Box().cameraCount;
  EXPECT_EQ(n, 4);
  // Cameras take entries 0 to 3, "9 Channel" 4 and "16 Channel" 5, which is n + 1.
  EXPECT_EQ(s.logic.RequestedView(), n + 1) << "the entry of \"16 Channel\", the view asked for";
  EXPECT_EQ(s.logic.Box().selection, n + 1);
}

TEST(LiveViewLogic, PlainSelectionOfACameraAndOfASplitView) {
  Session s(Plain(7));
  ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
  s.logic.Box().selection = 2;
  s.logic.ApplyCameraSelection();
  EXPECT_EQ(s.logic.CameraName(), "Camera 3");
  s.logic.Box().selection = 4;  // "4 Channel"
  s.logic.ApplyCameraSelection();
  auto main = s.MainMessages();
  std::vector<std::vector<uint8_t>> views;
  for (auto& m : main) {
    if (m.code == 14) views.push_back(m.payload);
  }
  // One view request from connecting and one for each applied selection; this also keeps the index
  // size() - 2 valid.
  ASSERT_GE(views.size(), 3u);
  EXPECT_EQ(views[views.size() - 2], (std::vector<uint8_t>{2, 0, 0, 0}));
  // A split view goes out under its own code, 16, while selectedEntry keeps the list index 4.
  EXPECT_EQ(views.back(), (std::vector<uint8_t>{16, 0, 0, 0}));
  EXPECT_EQ(s.session.selectedEntry.load(), 4);
}

TEST(LiveViewLogic, RefusedPasswordIsReportedInsteadOfAQuietSession) {
  sim::RecorderConfig config = Plain(7);
  config.refusePassword = true;
  Session s(config);
  // kFailed can only come from OnPlainConnected, so the state must reach kConnectedPlain despite
  // the refusal.
  EXPECT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kFailed);
  EXPECT_EQ(s.logic.FailureText(), res::kErrNameOrPassword);
}

TEST(LiveViewLogic, TaggedSelectionAsksForTheEntrysOwnCamera) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  config.cameras = sim::DefaultCameras(4);
  // With the first camera absent, list index and camera number differ: entry 1 is camera bit 2, so
  // the mask is 1 << 2 = 4, where the bare index would give 2.
  config.cameras[0].present = false;
  Session s(config);
  const uint32_t start = platform::TickCount();
  while (s.session.connectState.load() != live::kConnectedTagged &&
         platform::TicksSince(start) < 5000) {
    platform::SleepMs(10);
  }
  ASSERT_EQ(s.session.connectState.load(), live::kConnectedTagged);
  s.logic.OnTaggedConnected();
  EXPECT_EQ(s.logic.Box().entries, (std::vector<std::string>{"Camera 2", "Camera 3", "Camera 4"}));
  s.logic.Box().selection = 1;  // "Camera 3", camera bit 2
  s.logic.ApplyCameraSelection();
  std::vector<uint8_t> last;
  for (auto& m : s.MainMessages()) {
    // Overwritten on each match, so the request from the selection counts, not earlier ones.
    if (m.code == 32) last = m.payload;
  }
  EXPECT_EQ(last, (std::vector<uint8_t>{4, 0, 0, 0}));
  EXPECT_EQ(s.logic.CurrentListEntry(), 1);
}

}  // namespace
