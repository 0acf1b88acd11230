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

struct Session {
  std::unique_ptr<sim::Recorder> recorder;
  live::LiveSession session;
  live::SessionHooks hooks;
  liveview::LiveViewLogic logic{session};

  enum class Begin { kNow, kLater };

  // kLater leaves the session for the test to prepare before it calls Start.
  explicit Session(sim::RecorderConfig config, Begin begin = Begin::kNow)
      : recorder(sim::Recorder::Start(std::move(config))) {
    const std::string port = std::to_string(recorder->Port());
    session.login = {u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin", u"1234"};
    session.hooks = &hooks;
    session.controlLinkFactory = ptz::MakeControlChannelFactory();
    if (begin == Begin::kNow) Start();
  }
  ~Session() { live::TearDown(session); }

  void Start() {
    live::StartSession(session);
    live::StartConnectWorker(session);
  }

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

// The desktop view's own first view, and the same asked for as the command-line client asks
// for its first view: the same requests on the wire, and all of them answered.
TEST(LiveViewLogic, PlainConnectAsksForListViewSizeAndQuality) {
  for (const bool requested : {false, true}) {
    SCOPED_TRACE(requested ? "requested as the largest split view" : "the desktop view's own");
    Session s(Plain(6));  // "9 Channel" and "16 Channel" only
    if (requested) {
      liveview::FirstView first;
      first.splitCells = liveview::FirstView::kLargestSplitView;
      s.logic.RequestFirstView(first);
    }
    ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
    EXPECT_TRUE(s.logic.FirstViewAnswered());
    EXPECT_FALSE(s.logic.FirstViewUnsent());
    auto main = s.MainMessages();
    // After the login (0, 13, 6, 15-19, 37): 5, 14 with view 18, 26 with 176x144, 22 "Mid Quality".
    ASSERT_GE(main.size(), 4u);
    std::vector<uint32_t> codes;
    for (auto& m : main) {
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
    EXPECT_EQ(s.logic.RequestedView(), n + 1) << "the entry of \"16 Channel\", the view asked for";
    EXPECT_EQ(s.logic.Box().selection, n + 1);
  }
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

struct PreferredCase {
  const char* name;
  std::string preferred;
  std::vector<uint8_t> view;  // the payload of the connect's code 14
  int selection;
};

// The view last watched on a recorder is the first one asked for when it is still offered;
// otherwise the largest split view, as always.
TEST(LiveViewLogic, PlainConnectAsksForThePreferredEntryWhenTheRecorderOffersIt) {
  const PreferredCase cases[] = {
      {"a camera", "Camera 3", {2, 0, 0, 0}, 2},
      {"a split view", "4 Channel", {16, 0, 0, 0}, 4},
      {"an entry no longer offered", "Camera 9", {18, 0, 0, 0}, 6},
      {"none", "", {18, 0, 0, 0}, 6},
  };
  for (const PreferredCase& c : cases) {
    SCOPED_TRACE(c.name);
    Session s(Plain(7), Session::Begin::kLater);
    s.logic.PreferEntry(c.preferred);
    s.Start();
    ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
    std::vector<std::vector<uint8_t>> views;
    for (auto& m : s.MainMessages())
      if (m.code == 14) views.push_back(m.payload);
    EXPECT_EQ(views, (std::vector<std::vector<uint8_t>>{c.view})) << "one view asked for";
    EXPECT_EQ(s.logic.Box().selection, c.selection);
    EXPECT_EQ(s.logic.RequestedView(), c.selection);
    EXPECT_EQ(s.session.selectedEntry.load(), c.selection);
  }
}

// The quality and size the recorder was given are known to the buttons; before the connect
// none is, and a tagged recorder, which takes neither, never has one.
TEST(LiveViewLogic, TheQualityAndSizeGivenToThePlainRecorderAreTheActiveOnes) {
  Session s(Plain(7));
  EXPECT_FALSE(s.logic.ActiveQuality());
  EXPECT_FALSE(s.logic.ActivePictureSize());
  ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
  EXPECT_EQ(s.logic.ActiveQuality(), liveview::Quality::kMid);
  EXPECT_EQ(s.logic.ActivePictureSize(), liveview::PictureSize::k176x144);
  EXPECT_EQ(s.logic.SetQuality(liveview::Quality::kHigh), live::CommandHandOff::kTaken);
  EXPECT_EQ(s.logic.SetPictureSize(liveview::PictureSize::k320x240), live::CommandHandOff::kTaken);
  EXPECT_EQ(s.logic.ActiveQuality(), liveview::Quality::kHigh);
  EXPECT_EQ(s.logic.ActivePictureSize(), liveview::PictureSize::k320x240);
  EXPECT_EQ(s.session.pictureWidth.load(), 320) << "the recorder's answer set the picture up";

  // A session that has ended takes nothing, and what was active stays what the recorder had.
  live::TearDown(s.session);
  EXPECT_FALSE(live::HandedOver(s.logic.SetQuality(liveview::Quality::kLow)));
  EXPECT_EQ(s.logic.ActiveQuality(), liveview::Quality::kHigh);
}

// The recorder answers every camera list request this late: later than the live view waits
// for a command when its limit is shortened below, but well within the usual limit.
constexpr uint32_t kLateListMs = 1000;
constexpr uint32_t kShortWaitMs = 700;

sim::RecorderConfig WithLateCameraList(sim::RecorderConfig config) {
  config.faults.push_back({sim::FaultAction::kDelayReply, sim::FaultTrigger::kAtCode,
                           sim::Connection::kMain, 0, 5, kLateListMs});
  return config;
}

// Waits until the network thread has dealt with the command in the pending slot.
bool WaitSlotFree(live::LiveSession& session) {
  const uint32_t start = platform::TickCount();
  while (session.commandPending.load() && platform::TicksSince(start) < 5000) platform::SleepMs(10);
  return !session.commandPending.load();
}

// The list of the selection's request comes after the live view stopped waiting and while it
// turns the entry into a recorder slot: the slot comes from the list the box was filled from,
// which the late reply does not write into.
TEST(LiveViewLogic, ASelectionWhileItsCameraListIsLateUsesTheListOfTheBox) {
  Session s(WithLateCameraList(Plain(7)));
  ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
  ASSERT_TRUE(s.logic.CameraListReceived()) << "the connect waits the usual limit";
  const auto boxList = s.session.cameraTable;

  s.session.commandWaitLimitMs = kShortWaitMs;
  s.logic.Box().selection = 1;  // "Camera 2"
  s.logic.ApplyCameraSelection();
  EXPECT_EQ(s.logic.CameraName(), "Camera 2");
  ASSERT_TRUE(WaitSlotFree(s.session));
  EXPECT_EQ(s.session.cameraTable, boxList);
  std::vector<std::vector<uint8_t>> views;
  for (auto& m : s.MainMessages()) {
    if (m.code == 14) views.push_back(m.payload);
  }
  ASSERT_FALSE(views.empty());
  EXPECT_EQ(views.back(), (std::vector<uint8_t>{1, 0, 0, 0})) << "the slot of \"Camera 2\"";
}

// The first view of a live view without a camera box (the command-line client) is looked up
// in the camera list. A list too late to wait for gives no camera to select, not a guess from
// a list still being written; a later request that is answered fills the box.
TEST(LiveViewLogic, AFirstViewWithoutItsCameraListSelectsNothing) {
  Session s(WithLateCameraList(Plain(7)), Session::Begin::kLater);
  s.logic.RequestFirstView({});
  s.session.commandWaitLimitMs = kShortWaitMs;
  s.Start();
  ASSERT_EQ(s.WaitConnected(), liveview::LiveViewLogic::Connected::kConnected);
  EXPECT_FALSE(s.logic.CameraListReceived());
  EXPECT_TRUE(s.logic.FirstViewRefused());
  EXPECT_TRUE(s.logic.Box().entries.empty());
  ASSERT_TRUE(WaitSlotFree(s.session));
  for (auto& m : s.MainMessages()) EXPECT_NE(m.code, 14u) << "no view was asked for";

  s.session.commandWaitLimitMs = live::kCommandWaitLimitMs;
  s.logic.FillCameraBox();
  ASSERT_TRUE(s.logic.CameraListReceived());
  EXPECT_EQ(s.logic.Box().cameraCount, 4);
  EXPECT_EQ(s.logic.Box().entries.front(), "Camera 1");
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

// The camera last watched replaces the one the tagged login chose, by the entry's own camera
// bit; the recorder takes no quality or size.
TEST(LiveViewLogic, TaggedConnectTurnsToThePreferredEntry) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  config.cameras = sim::DefaultCameras(4);
  Session s(config, Session::Begin::kLater);
  s.logic.PreferEntry("Camera 4");
  s.Start();
  const uint32_t start = platform::TickCount();
  while (s.session.connectState.load() != live::kConnectedTagged &&
         platform::TicksSince(start) < 5000) {
    platform::SleepMs(10);
  }
  ASSERT_EQ(s.session.connectState.load(), live::kConnectedTagged);
  s.logic.OnTaggedConnected();
  EXPECT_EQ(s.logic.Box().selection, 3);
  EXPECT_EQ(s.logic.CurrentListEntry(), 3);
  EXPECT_EQ(s.logic.CameraName(), "Camera 4");
  std::vector<uint8_t> last;
  for (auto& m : s.MainMessages()) {
    if (m.code == 32) last = m.payload;
  }
  EXPECT_EQ(last, (std::vector<uint8_t>{8, 0, 0, 0})) << "camera bit 3";
  EXPECT_EQ(s.logic.SetQuality(liveview::Quality::kHigh), live::CommandHandOff::kNoNetworkThread);
  EXPECT_FALSE(s.logic.ActiveQuality());
  EXPECT_FALSE(s.logic.ActivePictureSize());
}

}  // namespace
