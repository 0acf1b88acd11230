// The live view without widgets against the simulated recorder: every connect outcome turned
// into its message by the connecting timer (each failure kind its own), the login timeout,
// the connecting state kept through the plain login's pause, pictures on the screen, the camera
// status view's repeated request, closing while a command waits, and what "Image Snapshot" saves in
// each transfer mode.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>

#include <thread>

#include "live/command_queue.h"
#include "live/wire_formats.h"
#include "liveview/presentation/live_view_core.h"
#include "liveview/session/view_commands.h"
#include "platform/files/device_path.h"
#include "platform/tick.h"
#include "platform/window/headless_window.h"
#include "platform/window/painter.h"
#include "ptz/control_channel.h"
#include "resources/string_ids.h"
#include "resources/string_table.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"

namespace {

// What the live view is given to log in with, in place of the recorder's own address and
// credentials.
struct Login {
  std::u16string host = u"127.0.0.1";
  uint16_t port = 0;  // 0: the recorder's
  std::u16string password = u"1234";
  uint32_t timeoutSeconds = 0;
};

struct View {
  std::unique_ptr<sim::Recorder> recorder;
  platform::HeadlessWindow window{platform::Size{480, 640}};
  std::unique_ptr<liveview::LiveViewCore> core;

  explicit View(sim::RecorderConfig config, bool opaque = false)
      : View(std::move(config), opaque ? nullptr : sim::MakeSyntheticCamera(), {},
             live::kContinuousStream) {}
  // Without `pictures` the recorder sends opaque frames.
  View(sim::RecorderConfig config, std::unique_ptr<sim::PictureSource> pictures,
       liveview::PresenterSettings settings, live::TransferMode mode, Login login = {})
      : recorder(sim::Recorder::Start(std::move(config), std::move(pictures))) {
    const std::string port = std::to_string(login.port ? login.port : recorder->Port());
    core = std::make_unique<liveview::LiveViewCore>(
        window,
        live::LoginSettings{login.host, std::u16string(port.begin(), port.end()), u"admin",
                            login.password},
        std::move(settings), ptz::MakeControlChannelFactory());
    core->Session().transferMode = mode;
    core->SetBoxHeight(40);
    core->SetLoginTimeout(login.timeoutSeconds);
    core->Start();
  }
  bool RunUntil(const std::function<bool()>& done, uint32_t ms = 6000) {
    const uint32_t start = platform::TickCount();
    while (!done()) {
      if (platform::TicksSince(start) > ms) return false;
      window.RunFor(10);
    }
    return true;
  }
  int Count(uint32_t code) {
    int n = 0;
    for (auto& m : recorder->Received()) n += m.connection == sim::Connection::kMain && m.code == code;
    return n;
  }
};

sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  return config;
}

// A port where nothing listens: a recorder's, after it stopped.
uint16_t ClosedPort() {
  auto recorder = sim::Recorder::Start(sim::RecorderConfig{});
  const uint16_t port = recorder->Port();
  recorder->Stop();
  return port;
}

sim::Fault StallAt(sim::Connection connection, uint32_t code) {
  return {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, connection, 0, code};
}

sim::Fault DisconnectAt(sim::Connection connection, uint32_t code) {
  return {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAtCode, connection, 0, code};
}

struct OutcomeCase {
  const char* name;
  sim::Generation generation;
  void (*configure)(sim::RecorderConfig&);
  uint32_t closeText;  // 0: connects
  Login login = {};
};

// The login timeout of the stalling cases: long enough for a login, short for a test.
constexpr uint32_t kTimeout = 2;

TEST(LiveViewCore, ConnectOutcomesBecomeTheirMessages) {
  using sim::Connection;
  using sim::Generation;
  const auto nothing = [](sim::RecorderConfig&) {};
  const Login wrongPassword{u"127.0.0.1", 0, u"4321"};
  const Login closedPort{u"127.0.0.1", ClosedPort()};
  const Login unknownHost{u"no-such-host.invalid"};
  const Login timing{u"127.0.0.1", 0, u"1234", kTimeout};
  const OutcomeCase cases[] = {
      {"plain connects", Generation::kPlain, nothing, 0, timing},
      {"tagged connects", Generation::kTagged, nothing, 0, timing},
      // The recorder refuses the user name or password: the plain generation at its control
      // login or at the credentials, the tagged one at the main connection's login.
      {"plain control login refused", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.refuseLogin = true; }, res::kErrNameOrPassword},
      {"plain wrong password", Generation::kPlain, nothing, res::kErrNameOrPassword, wrongPassword},
      {"plain credentials refused", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.refusePassword = true; }, res::kErrNameOrPassword},
      {"tagged login refused", Generation::kTagged,
       [](sim::RecorderConfig& c) { c.refuseLogin = true; }, res::kErrNameOrPassword},
      {"tagged wrong password", Generation::kTagged, nothing, res::kErrNameOrPassword,
       wrongPassword},
      // A refused side connection says nothing about the credentials the main one accepted.
      {"tagged media login refused", Generation::kTagged,
       [](sim::RecorderConfig& c) { c.refuseSideLogin = true; }, res::kTextConnectedFailed},
      {"too many users", Generation::kRefuse, nothing, res::kTextTooManyUsers},
      {"client rejected", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.refuseClientCheck = true; }, res::kTextServerRejectClient},
      // Nothing at the address and port given.
      {"plain nothing listening", Generation::kPlain, nothing, res::kTextNothingListening,
       closedPort},
      {"tagged nothing listening", Generation::kTagged, nothing, res::kTextNothingListening,
       closedPort},
      {"unknown host", Generation::kPlain, nothing, res::kTextHostNotFound, unknownHost},
      // A recorder that drops the connection in the middle of the login.
      {"plain disconnect at the key", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.faults.push_back(DisconnectAt(Connection::kMain, 13)); },
       res::kTextConnectedFailed, timing},
      {"tagged disconnect at the key", Generation::kTagged,
       [](sim::RecorderConfig& c) { c.faults.push_back(DisconnectAt(Connection::kMain, 3)); },
       res::kTextConnectedFailed, timing},
      // A recorder that stops answering in the middle of the login.
      {"plain stall at the key", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.faults.push_back(StallAt(Connection::kMain, 13)); },
       res::kTextNoAnswer, timing},
      {"plain stall at the credentials", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.faults.push_back(StallAt(Connection::kMain, 6)); },
       res::kTextNoAnswer, timing},
      {"plain stall at the control login", Generation::kPlain,
       [](sim::RecorderConfig& c) { c.faults.push_back(StallAt(Connection::kControlFirst, 7)); },
       res::kTextNoAnswer, timing},
      {"tagged stall at the key", Generation::kTagged,
       [](sim::RecorderConfig& c) { c.faults.push_back(StallAt(Connection::kMain, 3)); },
       res::kTextNoAnswer, timing},
      {"tagged stall at the login", Generation::kTagged,
       [](sim::RecorderConfig& c) { c.faults.push_back(StallAt(Connection::kMain, 1)); },
       res::kTextNoAnswer, timing},
  };
  for (const OutcomeCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(c.generation);
    c.configure(config);
    View view(config, sim::MakeSyntheticCamera(), {}, live::kContinuousStream, c.login);
    const uint32_t start = platform::TickCount();
    ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected() || view.core->Closed(); },
                              (kTimeout + 6) * 1000));
    if (c.closeText == 0) {
      EXPECT_TRUE(view.core->Connected());
      // Pictures reach the screen: the stretch of the first decoded picture.
      EXPECT_TRUE(view.RunUntil([&] { return view.core->Presentation().PicturesShown() >= 3; }));
    } else {
      EXPECT_TRUE(view.core->Closed());
      EXPECT_FALSE(view.core->Connecting());
      EXPECT_EQ(view.core->CloseText(), c.closeText) << res::LoadString(view.core->CloseText());
      EXPECT_EQ(view.core->Messages(), std::vector<uint32_t>{c.closeText});
    }
    if (c.closeText == res::kTextNoAnswer) {
      EXPECT_GE(platform::TicksSince(start), kTimeout * 1000) << "gives up after the timeout";
    }
    // Whatever the recorder does, the live view's end is bounded.
    const uint32_t teardown = platform::TickCount();
    view.core->TearDown();
    EXPECT_LT(platform::TicksSince(teardown), 4000u);
  }
}

// Between the plain login and the first exchange the network thread pauses; the live view keeps
// connecting, its animation running and no command handed over, so its window never freezes
// waiting for the recorder to take one.
TEST(LiveViewCore, ThePlainLoginsPauseStillShowsConnecting) {
  View view(Config(sim::Generation::kPlain));
  live::LiveSession& s = view.core->Session();
  ASSERT_TRUE(view.RunUntil([&] { return s.settling.load() != 0; }));
  const uint32_t pauseStart = platform::TickCount();
  int drawn = 0;
  std::vector<uint8_t> before;
  while (s.settling.load()) {
    EXPECT_TRUE(view.core->Connecting());
    EXPECT_FALSE(view.core->Connected());
    EXPECT_EQ(view.Count(live::plain::kCameraList), 0) << "no command waits for the pause";
    view.window.RunFor(100);
    // The animation draws into the window while the pause lasts.
    std::vector<uint8_t> now = view.window.LockScreen().Image().pixels;
    drawn += !before.empty() && now != before;
    before = std::move(now);
    ASSERT_LT(platform::TicksSince(pauseStart), 5000u);
  }
  EXPECT_GE(drawn, 3) << "the animation moved during the pause";
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  EXPECT_FALSE(view.core->Connecting());
  EXPECT_TRUE(view.RunUntil([&] { return view.core->Presentation().PicturesShown() >= 3; }));
}

TEST(LiveViewCore, CameraStatusIsAskedForAboutOnceASecondWhileItsViewIsOn) {
  View view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  const int framesBefore = static_cast<int>(view.core->Presentation().PicturesDecoded());
  liveview::ToggleCameraStatusView(view.core->Session());
  const int before = view.Count(32);
  view.RunUntil([] { return false; }, 3200);
  const int asked = view.Count(32) - before;
  EXPECT_GE(asked, 3);
  EXPECT_LE(asked, 5);
  EXPECT_EQ(view.core->Session().streaming.load(), 0u) << "no pictures while the status is shown";
  liveview::ToggleCameraStatusView(view.core->Session());
  ASSERT_TRUE(view.RunUntil([&] {
    return static_cast<int>(view.core->Presentation().PicturesDecoded()) > framesBefore + 5;
  }));
}

// A recorder that never answers code 29 keeps the pending slot taken for good.
sim::RecorderConfig SilentOnMonitoring() {
  sim::RecorderConfig config = Config(sim::Generation::kPlain);
  config.faults.push_back(
      {sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 29});
  return config;
}

TEST(LiveViewCore, ClosingEndsAQueueCommandThatWaits) {
  View view(SilentOnMonitoring());
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  live::LiveSession& s = view.core->Session();
  s.commandWaitLimitMs = 200;
  EXPECT_EQ(liveview::QueueMonitoring(s, liveview::Monitoring::kStartCurrent),
            live::CommandHandOff::kPending);
  // The second command waits for the slot until the live view closes, well before its limit.
  s.commandWaitLimitMs = live::kCommandWaitLimitMs;
  std::thread closer([&] {
    platform::SleepMs(200);
    s.closing = 1;
  });
  const uint32_t start = platform::TickCount();
  EXPECT_EQ(liveview::QueueCameraList(s), live::CommandHandOff::kStopped);
  EXPECT_LT(platform::TicksSince(start), live::kCommandWaitLimitMs);
  closer.join();
}

struct PacingCase {
  const char* name;
  uint32_t frameSize;       // 0: the camera's own pictures
  uint32_t audioPacing;
  uint32_t audioBlocksPerSecond;
  bool shown;
};

// A command that cannot be handed over is not lost without a word, and the state it would
// have changed stays as the recorder has it.
TEST(LiveViewCore, ADroppedCommandIsReportedAndChangesNothing) {
  View view(SilentOnMonitoring());
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  live::LiveSession& s = view.core->Session();
  s.commandWaitLimitMs = 200;
  ASSERT_EQ(liveview::QueueMonitoring(s, liveview::Monitoring::kStartCurrent),
            live::CommandHandOff::kPending);
  ASSERT_TRUE(view.RunUntil([&] { return view.Count(29) == 1; }));

  EXPECT_EQ(liveview::QueueRotate(s), live::CommandHandOff::kDropped);
  EXPECT_EQ(s.rotated.load(), 0u) << "not turned: the recorder was never told";
  EXPECT_EQ(liveview::ToggleCameraStatusView(s), live::CommandHandOff::kDropped);
  EXPECT_EQ(s.cameraStatusView.load(), 0u);
  EXPECT_EQ(view.core->Messages(),
            (std::vector<uint32_t>{res::kErrUiSendCommand, res::kErrUiSendCommand}));
  EXPECT_EQ(view.Count(27), 0);
}

// A command given while the status view is on goes out once, and the status requests go on.
TEST(LiveViewCore, ACommandInTheStatusViewIsSentOnceAndTheStatusRequestsGoOn) {
  View view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  live::LiveSession& s = view.core->Session();
  ASSERT_EQ(liveview::ToggleCameraStatusView(s), live::CommandHandOff::kTaken);
  ASSERT_TRUE(view.RunUntil([&] { return view.Count(32) >= 1; }));
  EXPECT_TRUE(live::HandedOver(liveview::QueueMonitoring(s, liveview::Monitoring::kStopCurrent)));
  ASSERT_TRUE(view.RunUntil([&] { return view.Count(32) >= 3; }));
  EXPECT_EQ(view.Count(31), 1) << "the status view repeats its own request, not the user's";
  liveview::ToggleCameraStatusView(s);
}

TEST(LiveViewCore, WhatReachesTheScreen) {
  const PacingCase cases[] = {
      {"16383-byte frames are presented", 16383, 0, 4, true},
      {"16384-byte frames never are", 16384, 0, 4, false},
      {"audio pacing without sound holds every frame", 0, 1, 0, false},
      {"audio pacing with sound lets frames through", 0, 1, 10, true},
  };
  for (const PacingCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    config.frameSizeOverride = c.frameSize;
    config.frameChunkSize = 8000;
    config.audioBlocksPerSecond = c.audioBlocksPerSecond;
    for (auto& camera : config.cameras) camera.audioPacing = c.audioPacing;
    config.multiviewFlags = 0;  // the first view is camera 1, whose reply carries the pacing
    View view(config, c.frameSize != 0);
    ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    const uint32_t shownAtConnect = view.core->Presentation().PicturesShown();
    view.RunUntil([&] { return view.recorder->Counters().framesSent >= 20; }, 5000);
    view.RunUntil([] { return false; }, 300);
    const uint32_t shown = view.core->Presentation().PicturesShown() - shownAtConnect;
    if (c.shown) {
      EXPECT_GE(shown, 5u);
    } else {
      EXPECT_EQ(shown, 0u);
    }
  }
}

// The synthetic camera, keeping every still picture it hands to the recorder.
class KeptStills : public sim::PictureSource {
 public:
  std::vector<uint8_t> NextFrame(int camera, int width, int height) override {
    return m_camera->NextFrame(camera, width, height);
  }
  void StartStream(int camera, int width, int height) override {
    m_camera->StartStream(camera, width, height);
  }
  std::vector<uint8_t> StillPicture(int camera, int width, int height) override {
    std::vector<uint8_t> still = m_camera->StillPicture(camera, width, height);
    std::lock_guard<std::mutex> guard(m_lock);
    m_stills.push_back(still);
    return still;
  }
  std::vector<std::vector<uint8_t>> Stills() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_stills;
  }

 private:
  std::unique_ptr<sim::PictureSource> m_camera = sim::MakeSyntheticCamera();
  mutable std::mutex m_lock;
  std::vector<std::vector<uint8_t>> m_stills;
};

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

struct SnapshotCase {
  const char* name;
  live::TransferMode mode;
  bool stillBytes;  // the file is a still picture as the recorder sent it
};

// "Image Snapshot" saves the recorder's own JPEG bytes in the still-picture mode, and the
// next decoded picture, encoded, while pictures stream.
TEST(LiveViewCore, ImageSnapshotSavesWhatTheTransferModeDelivers) {
  const SnapshotCase cases[] = {
      {"still pictures", live::kStillPictures, true},
      {"continuous stream", live::kContinuousStream, false},
  };
  for (const SnapshotCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string root = testing::TempDir() + "/live_view_snapshot_root";
    std::filesystem::remove_all(root);
    platform::SetDeviceRoot(root);
    const std::string file = root + "/Shots/20070131235959042.jpg";
    liveview::PresenterSettings settings;
    settings.snapshotPath = "Shots";
    settings.clock = [] { return media::UtcTime{2007, 1, 31, 23, 59, 59, 42}; };
    auto stills = std::make_unique<KeptStills>();
    KeptStills* kept = stills.get();
    View view(Config(sim::Generation::kPlain), std::move(stills), settings, c.mode);
    ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    ASSERT_TRUE(view.RunUntil([&] {
      return c.stillBytes ? !kept->Stills().empty()
                          : view.core->Presentation().PicturesDecoded() > 0;
    }));

    view.core->RequestSnapshot();
    // The file is in place a moment before the request is marked done on the presenting
    // thread; both are waited for.
    ASSERT_TRUE(view.RunUntil([&] {
      return std::filesystem::exists(file) && !view.core->Presentation().Snapshot().Requested();
    }));
    const std::vector<uint8_t> saved = ReadBytes(file);
    ASSERT_FALSE(saved.empty());
    const std::vector<std::vector<uint8_t>> sent = kept->Stills();
    const bool isAStill = std::find(sent.begin(), sent.end(), saved) != sent.end();
    EXPECT_EQ(isAStill, c.stillBytes);
    EXPECT_EQ(view.core->Session().snapshotRequested.load(), 0u);
    EXPECT_FALSE(view.core->Presentation().Snapshot().Requested());
    if (!c.stillBytes) {
      EXPECT_TRUE(sent.empty()) << "no still picture is asked for while pictures stream";
      // The encoded picture is one libjpeg-turbo reads, of the size on the screen.
      tjhandle handle = tjInitDecompress();
      ASSERT_NE(handle, nullptr);
      int width = 0, height = 0, subsampling = 0, colours = 0;
      EXPECT_EQ(tjDecompressHeader3(handle, saved.data(), saved.size(), &width, &height,
                                    &subsampling, &colours),
                0);
      tjDestroy(handle);
      EXPECT_EQ(width, 176);
      EXPECT_EQ(height, 144);
    }
    view.core->TearDown();
    platform::SetDeviceRoot("");
    std::filesystem::remove_all(root);
  }
}

// Pixels that are not black in the rectangle `r` of the window.
int LitPixels(platform::Window& window, const platform::Rect& r) {
  platform::ScreenLock screen = window.LockScreen();
  const platform::Canvas canvas = screen.GetCanvas();
  int lit = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t* p = canvas.At(x, y);
      lit += (p[0] | p[1] | p[2]) != 0;
    }
  return lit;
}

void PaintWhite(platform::Window& window) {
  platform::ScreenLock screen = window.LockScreen();
  platform::FillRect(screen.GetCanvas(), screen.GetCanvas().Bounds(), {255, 255, 255});
}

// A picture that takes less of the window than the one before never leaves the old one
// standing around it: after each change of the picture's place, nothing outside it is lit.
// 176x144 fills a 480-pixel width 392 high, 320x240 only 360; leaving full screen shrinks it
// too.
TEST(LiveViewCore, NothingIsLeftOutsideASmallerPicture) {
  View view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  liveview::Presenter& presenter = view.core->Presentation();
  struct Step {
    const char* name;
    std::function<void()> act;
    liveview::Placement expected;
  } steps[] = {
      {"176x144", [] {}, {0, 104, 480, 392}},
      {"320x240 after 176x144",
       [&] { liveview::QueuePictureSize(view.core->Session(), liveview::PictureSize::k320x240); },
       {0, 120, 480, 360}},
      {"full screen", [&] { view.core->SetFullScreen(true); }, {0, 140, 480, 360}},
      {"176x144 in full screen",
       [&] { liveview::QueuePictureSize(view.core->Session(), liveview::PictureSize::k176x144); },
       {0, 124, 480, 392}},
      {"320x240 in full screen",
       [&] { liveview::QueuePictureSize(view.core->Session(), liveview::PictureSize::k320x240); },
       {0, 140, 480, 360}},
      {"back from full screen", [&] { view.core->SetFullScreen(false); }, {0, 120, 480, 360}},
      {"bars over the top", [&] { view.core->SetBarHeight(60); }, {0, 150, 480, 360}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.act();
    ASSERT_TRUE(view.RunUntil([&] { return presenter.LastPlacement() == step.expected; }))
        << presenter.LastPlacement().y << " " << presenter.LastPlacement().h;
    const uint32_t shown = presenter.PicturesShown();
    ASSERT_TRUE(view.RunUntil([&] { return presenter.PicturesShown() >= shown + 2; }));
    const liveview::Placement p = step.expected;
    EXPECT_GT(LitPixels(view.window, {p.x, p.y, p.x + p.w, p.y + p.h}), 0);
    for (const platform::Rect& strip : liveview::MarginStrips({0, 0, 480, 640}, p))
      EXPECT_EQ(LitPixels(view.window, strip), 0)
          << strip.left << "," << strip.top << " " << strip.right << "," << strip.bottom;
  }
}

// The bottom row's strip is left to its controls by every paint but the status view's first,
// which clears the whole window; the table is drawn while the view is 1 or 2.
TEST(LiveViewCore, TheStatusViewsFirstPaintClearsTheWholeWindow) {
  const struct {
    uint32_t view;
    uint32_t viewAfter;
    bool stripCleared;
    bool table;
  } cases[] = {
      {0, 0, false, false},
      {1, 2, true, true},
      {2, 2, false, true},
  };
  const platform::Rect strip{0, 600, 480, 640};
  const platform::Rect title{0, 0, 480, 64};
  const platform::Rect emptyRows{0, 9 * 64, 480, 600};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.view);
    platform::HeadlessWindow window{platform::Size{480, 640}};
    liveview::LiveViewCore core(window, {}, {}, {});
    core.SetBoxHeight(40);
    PaintWhite(window);
    core.Session().cameraStatusView = c.view;
    core.OnMessage(platform::kWmPaint);
    EXPECT_EQ(core.Session().cameraStatusView.load(), c.viewAfter);
    EXPECT_EQ(LitPixels(window, strip) == 0, c.stripCleared);
    EXPECT_EQ(LitPixels(window, title) > 0, c.table);
    EXPECT_EQ(LitPixels(window, emptyRows), 0) << "the picture area is cleared";
  }
}

// The pixels of the window's rectangle `r`, row by row.
std::vector<uint8_t> PixelsOf(platform::Window& window, const platform::Rect& r) {
  platform::ScreenLock screen = window.LockScreen();
  const platform::Canvas canvas = screen.GetCanvas();
  std::vector<uint8_t> pixels;
  for (int y = r.top; y < r.bottom; ++y)
    pixels.insert(pixels.end(), canvas.At(r.left, y), canvas.At(r.right, y));
  return pixels;
}

// The table follows the recorder: each status reply is painted, and a camera whose state
// changed shows its new word.
TEST(LiveViewCore, TheStatusTableFollowsTheRecordersReplies) {
  sim::RecorderConfig config = Config(sim::Generation::kPlain);
  config.cameras[0].status = 3;
  config.statusChangeIntervalMs = 700;
  View view(config);
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  live::LiveSession& s = view.core->Session();
  ASSERT_EQ(liveview::ToggleCameraStatusView(s), live::CommandHandOff::kTaken);
  ASSERT_TRUE(view.RunUntil([&] { return s.cameraStatusView.load() == 2 && view.Count(32) >= 1; }));
  // Camera 1's entry: the left half of the first row below the title (no bars here).
  const platform::Rect camera1{0, 64, 240, 128};
  view.RunUntil([] { return false; }, 100);
  // Drawn first: a state that changes between the two reads is then newer than the drawing.
  const std::vector<uint8_t> drawn = PixelsOf(view.window, camera1);
  const uint8_t before = s.cameraStatus[0];
  ASSERT_GT(LitPixels(view.window, camera1), 0);
  ASSERT_TRUE(view.RunUntil([&] { return s.cameraStatus[0] != before; }, 5000));
  EXPECT_TRUE(view.RunUntil([&] { return PixelsOf(view.window, camera1) != drawn; }, 3000))
      << "the new state is drawn";
  liveview::ToggleCameraStatusView(s);
}

}  // namespace
