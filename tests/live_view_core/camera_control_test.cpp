// Camera control against the simulated recorder: held buttons and keys repeated by the worker
// with the records, pauses and stop time a dome needs, the definition kept across a speed
// change, the recorder's grant of control, presets, forced outputs and a teardown that ends
// the worker in the middle of a held move.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "live/byte_order.h"
#include "live/session_threads.h"
#include "liveview/presentation/live_view_core.h"
#include "liveview/session/function_bars.h"
#include "liveview/session/ptz_support_bits.h"
#include "platform/tick.h"
#include "platform/window/headless_window.h"
#include "ptz/control_channel.h"
#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/definitions_folder.h"
#include "ptz/definitions/protocol_loader.h"
#include "ptz/dispatch/force_output.h"
#include "sim/recorder.h"

namespace {

constexpr uint32_t kMoveLeft = 32784, kMoveHome = 32788;

// A recorder, a window and a live view core wired together, with helpers that read the recorder's
// log. Members are destroyed in reverse order, so the core goes before the window and the recorder
// it works with.
struct View {
  std::unique_ptr<sim::Recorder> recorder;
  platform::HeadlessWindow window{platform::Size{480, 640}};
  std::unique_ptr<liveview::LiveViewCore> core;
  std::atomic<uint32_t> held{0};  // the command id of the button held down, 0 none

  // The recorder starts first because the core's login needs the port it listens on. The port is
  // all ASCII digits, so widening it character by character to UTF-16 is enough. The configuration
  // is taken by value, which leaves the test's own copy intact as the source of expected values.
  explicit View(sim::RecorderConfig config) : recorder(sim::Recorder::Start(std::move(config))) {
    const std::string port = std::to_string(recorder->Port());
    core = std::make_unique<liveview::LiveViewCore>(
        window,
        live::LoginSettings{u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin",
                            u"1234"},
        liveview::PresenterSettings{}, ptz::MakeControlChannelFactory());
    // The core asks this callback whether a button is down, so a test presses and releases one by
    // storing its id in held. It is set before Start so that it is in place when the core begins
    // to work.
    core->SetHeldButtons([this](uint32_t id) { return held.load() == id; });
    core->SetBoxHeight(40);
    core->Start();
  }
  live::LiveSession& Session() { return core->Session(); }
  // The condition is tested before the first wait, so one that already holds returns at once.
  // Between tests the window runs for 10 ms, and the time limit turns a condition that never comes
  // true into a false result, not a hang.
  bool RunUntil(const std::function<bool()>& done, uint32_t ms = 8000) {
    const uint32_t start = platform::TickCount();
    while (!done()) {
      if (platform::TicksSince(start) > ms) return false;
      window.RunFor(10);
    }
    return true;
  }
  // Returns copies in the order the recorder received them, so a caller can take the size before a
  // command and find the new messages from that index on.
  std::vector<sim::ClientMessage> On(sim::Connection connection, uint32_t code) {
    std::vector<sim::ClientMessage> found;
    for (auto& m : recorder->Received())
      if (m.connection == connection && m.code == code) found.push_back(m);
    return found;
  }
  std::vector<sim::ClientMessage> Main(uint32_t code) { return On(sim::Connection::kMain, code); }
  // Control channel messages other than polls and the login.
  std::vector<sim::ClientMessage> ControlCommands() {
    std::vector<sim::ClientMessage> found;
    for (auto& m : recorder->Received()) {
      if (m.connection != sim::Connection::kControlFirst || m.payload.size() < 2) continue;
      // A poll shows in the command byte, 0 or 0xFF: byte 1 for code 53, byte 2 for code 100. The
      // pulse 0x64 0x01 0x21 has 0x21 in byte 2 and so counts as a command.
      const bool poll = (m.code == 53 && (m.payload[1] == 0 || m.payload[1] == 0xFF)) ||
                        (m.code == 100 && (m.payload[2] == 0 || m.payload[2] == 0xFF));
      if ((m.code == 53 || m.code == 54 || m.code == 100) && !poll) found.push_back(m);
    }
    return found;
  }
  // Counts just the code 53 messages whose command byte is 0, a narrower test than the one in
  // ControlCommands. Each match adds 1. Tests use the count as a clock for the worker's rounds on
  // the plain protocol.
  int ControlPolls() {
    int n = 0;
    for (auto& m : recorder->Received())
      n += m.connection == sim::Connection::kControlFirst && m.code == 53 && m.payload.size() > 1 &&
           m.payload[1] == 0;
    return n;
  }
  // Plain: connected, camera 1 (which has pan/tilt/zoom) chosen, and the worker has polled.
  // The recorder starts on its largest split view, which has none.
  bool PlainReady() {
    if (!RunUntil([&] { return core->Connected(); })) return false;
    core->Logic().Box().selection = 0;
    core->Logic().ApplyCameraSelection();
    // The connection is tested again along with the chosen camera and the first poll, so that all
    // three hold at the same moment when a test begins.
    return RunUntil([&] {
      return core->Connected() && Session().currentCamera.load() >= 0 && ControlPolls() >= 1;
    });
  }
};

sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  config.framesPerSecond = 5;
  return config;
}

// The records the shipped definition yields for camera settings (protocol, address index,
// speed index): [tag][n][bytes]..., split into the command bytes of each record.
struct Dome {
  std::unique_ptr<ptz::PtzProtocol> definition;
  // The address index counts from 0 and the loader's address from 1, so index 6 loads address 7.
  // The speed index is passed unchanged.
  Dome(const std::string& protocol, uint32_t address_index, uint32_t speed_index)
      : definition(ptz::LoadPtzProtocol(ptz::DefinitionsFolder(), protocol,
                                        static_cast<int32_t>(address_index) + 1,
                                        static_cast<int32_t>(speed_index), 1)) {}
  static std::vector<std::vector<uint8_t>> Split(const ptz::PtzProtocol& d, uint32_t length) {
    std::vector<std::vector<uint8_t>> records;
    // Each step passes the tag, the count and the counted bytes. A first record with a count of 7
    // has its command bytes at 2 to 8, and the next record starts at 9. The bound makes sure tag
    // and count are there before they are read.
    for (uint32_t p = 0; p + 2 <= length; p += 2 + d.m_assembled[p + 1])
      records.emplace_back(d.m_assembled.begin() + p + 2,
                           d.m_assembled.begin() + p + 2 + d.m_assembled[p + 1]);
    return records;
  }
  // The assembled bytes lie in the definition's own buffer, so Split copies them out and the
  // result no longer depends on what is assembled next. A command that can't be assembled gives an
  // empty list, which is why tests assert that their expected records are not empty.
  std::vector<std::vector<uint8_t>> Records(const ptz::CommandList& list, ptz::CommandTag tag) {
    auto a = ptz::AssembleCommand(*definition, list, static_cast<uint8_t>(tag));
    return a ? Split(*definition, a->m_length) : std::vector<std::vector<uint8_t>>{};
  }
  std::vector<std::vector<uint8_t>> PanLeft() {
    return Records(definition->Start(ptz::StartList::kPanLeft), ptz::CommandTag::kPanLeftStart);
  }
  std::vector<std::vector<uint8_t>> PanStop() {
    return Records(definition->Stop(ptz::StopList::kPan), ptz::CommandTag::kPanTiltStop);
  }
  // Presets are numbered from 1 here and from 0 in the assembly call, so preset 16 is asked for as
  // 15.
  std::vector<std::vector<uint8_t>> Preset(int m) {
    auto a = ptz::AssemblePresetGo(*definition, m - 1);
    return a ? Split(*definition, a->m_length) : std::vector<std::vector<uint8_t>>{};
  }
};

// A code-50 message: the camera's target value, then one record's command bytes.
uint32_t TargetOf(const sim::ClientMessage& m) {
  return live::GetU32(m.payload.data());
}
std::vector<uint8_t> BytesOf(const sim::ClientMessage& m) {
  return {m.payload.begin() + 4, m.payload.end()};
}

TEST(CameraControl, AHeldLeftSendsStartIntervalStopAndStopTimeEveryCycle) {
  sim::RecorderConfig config = Config(sim::Generation::kTagged);
  View view(config);
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  const sim::CameraConfig& camera = config.cameras[0];
  Dome dome(camera.ptzProtocol, camera.ptzAddressIndex, camera.ptzSpeedIndex);
  // The expected bytes come from a definition loaded separately with the same camera settings, not
  // from the one the core holds.
  const auto start = dome.PanLeft();
  const auto stop = dome.PanStop();
  ASSERT_FALSE(start.empty());
  ASSERT_FALSE(stop.empty());
  const uint32_t stopTime = ptz::StopTime(*dome.definition);
  const size_t perCycle = start.size() + stop.size();

  view.held = kMoveLeft;
  // Three cycles are awaited although two are checked, because the check of the second one ends at
  // the settings query that opens the third.
  ASSERT_TRUE(view.RunUntil([&] { return view.Main(50).size() >= 3 * perCycle; }));
  // The button is released before the log is read. Messages of a cycle still under way can follow,
  // but the checks look only at the first two.
  view.held = 0;

  // Every command asks for the camera's settings first (code 56), then sends its records.
  std::vector<sim::ClientMessage> exchange;
  for (auto& m : view.recorder->Received())
    if (m.connection == sim::Connection::kMain && (m.code == 50 || m.code == 56))
      exchange.push_back(m);
  // The first settings query is the connect's own setup; the held button's steps follow.
  size_t i = 1;
  while (i < exchange.size() && exchange[i].code != 50) ++i;
  --i;
  // With one start and one stop record a cycle is three messages: the query and two records. Two
  // cycles fill i to i + 5, and i + 6, the next query, must exist as well.
  ASSERT_LT(i + 2 * (1 + perCycle), exchange.size());
  for (int cycle = 0; cycle < 2; ++cycle) {
    SCOPED_TRACE(cycle);
    ASSERT_EQ(exchange[i].code, 56u);
    const uint32_t asked = exchange[i].receivedAtMs;
    ++i;
    // The first record is timed from the settings query, so it too has to wait a full interval.
    uint32_t previous = asked;
    for (size_t r = 0; r < perCycle; ++r, ++i) {
      const sim::ClientMessage& m = exchange[i];
      ASSERT_EQ(m.code, 50u);
      EXPECT_EQ(TargetOf(m), camera.ptzTargetValue);
      // Start records come first, then stop records. With two start records, r = 2 is compared
      // with stop[0].
      EXPECT_EQ(BytesOf(m), r < start.size() ? start[r] : stop[r - start.size()]);
      // The dome takes one record per interval.
      EXPECT_GE(m.receivedAtMs - previous, ptz::kCommandInterval - 1);
      previous = m.receivedAtMs;
    }
    // The stop time passes, then the worker's round, before the next step of the held button.
    ASSERT_EQ(exchange[i].code, 56u);
    // By now the previous time is that of the last stop record. A stop time of 100 ms would put
    // the next query at least 340 ms after it. The index stays on this query, which opens the next
    // pass of the loop.
    EXPECT_GE(exchange[i].receivedAtMs - previous, stopTime + 240);
  }
}

struct DefinitionCase {
  const char* name;
  void (*change)(sim::CameraConfig&);
  // Which camera's settings the second command's bytes follow: the first camera's (the
  // definition was kept) or the second's (it was loaded again).
  bool kept;
};

TEST(CameraControl, OnlyANewProtocolOrAddressLoadsTheDefinitionAgain) {
  const DefinitionCase cases[] = {
      {"speed only", [](sim::CameraConfig& c) { c.ptzSpeedIndex = 5; }, true},
      {"address", [](sim::CameraConfig& c) { c.ptzAddressIndex = 6; }, false},
      {"protocol", [](sim::CameraConfig& c) { c.ptzProtocol = "PELCO-P"; }, false},
  };
  for (const DefinitionCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kTagged);
    config.cameras[0].ptzSpeedIndex = 1;
    // The second camera starts as a copy of the first, so the single change made by the case is
    // the only camera control setting that differs.
    config.cameras[1] = config.cameras[0];
    config.cameras[1].name = "Camera 2";
    c.change(config.cameras[1]);
    View view(config);
    ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    live::LiveSession& s = view.Session();
    const std::string firstPath = view.core->CameraControl().DefinitionPath();
    ASSERT_FALSE(firstPath.empty());
    // The entry is switched directly in the session, without a reconnect, so the definition loaded
    // for the first camera is still held when the command runs.
    s.selectedEntry = 1;
    // The log keeps growing over the whole connection, so the count taken now is the index of the
    // command's first record.
    const size_t before = view.Main(50).size();
    ASSERT_TRUE(view.core->RunCameraCommand(kMoveLeft));
    const auto sent = view.Main(50);
    ASSERT_GT(sent.size(), before);
    const sim::CameraConfig& first = config.cameras[0];
    const sim::CameraConfig& second = config.cameras[1];
    // If both cameras gave the same bytes, the comparison below would pass whichever definition
    // was in use.
    ASSERT_NE(Dome(first.ptzProtocol, first.ptzAddressIndex, first.ptzSpeedIndex).PanLeft(),
              Dome(second.ptzProtocol, second.ptzAddressIndex, second.ptzSpeedIndex).PanLeft())
        << "the change shows in the bytes";
    const sim::CameraConfig& follows = c.kept ? first : second;
    Dome dome(follows.ptzProtocol, follows.ptzAddressIndex, follows.ptzSpeedIndex);
    EXPECT_EQ(BytesOf(sent[before]), dome.PanLeft().at(0));
    if (c.kept) {
      EXPECT_EQ(view.core->CameraControl().DefinitionPath(), firstPath);
    }
    // In the speed case the settings report index 5 while the bytes sent are still those of index
    // 1, because the kept definition was loaded with the first camera's speed.
    EXPECT_EQ(view.core->CameraControl().CurrentSettings().SpeedIndex(),
              config.cameras[1].ptzSpeedIndex)
        << "the settings are the new camera's";
  }
}

// The message id depends on the recorder's version as well as on the grant: with control granted,
// 6100 gets message 54 and 6000 gets message 53.
struct GrantCase {
  const char* name;
  sim::ControlGrant grant;
  uint32_t serverVersion;
  uint8_t status;      // the control status the worker's polls leave
  uint32_t messageId;  // 0: nothing goes out
};

TEST(CameraControl, PlainCommandsGoOutOnlyWhileTheRecorderGrantsControl) {
  const GrantCase cases[] = {
      {"withheld", sim::ControlGrant::kWithheld, 6100, 0, 0},
      {"granted", sim::ControlGrant::kGranted, 6100, 1, 54},
      {"granted, older recorder", sim::ControlGrant::kGranted, 6000, 1, 53},
      {"withdrawn after two polls", sim::ControlGrant::kWithdrawn, 6100, 0, 0},
  };
  for (const GrantCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    config.controlGrant = c.grant;
    config.controlPollsBeforeWithdrawal = 2;
    config.controlServerVersion = c.serverVersion;
    View view(config);
    ASSERT_TRUE(view.PlainReady());
    // The withdrawn case grants control for two polls, so a look before the third could still find
    // status 1.
    ASSERT_TRUE(view.RunUntil([&] { return view.ControlPolls() >= 3; }));
    live::LiveSession& s = view.Session();
    EXPECT_EQ(s.controlStatus.load(), c.status);
    EXPECT_EQ(s.cameraControlValue.load(), config.cameraControlReply.value);
    // The command reports success even where control is withheld, so only the recorder's log shows
    // whether anything went out.
    ASSERT_TRUE(view.core->RunCameraCommand(kMoveLeft));
    const auto sent = view.ControlCommands();
    if (c.messageId == 0) {
      EXPECT_TRUE(sent.empty());
      continue;
    }
    ASSERT_EQ(sent.size(), 1u);
    const uint8_t camera = static_cast<uint8_t>(s.currentCamera.load());
    // Both forms carry the code, the command byte 1 for left, a 0 and the camera; message 54 adds
    // a fifth byte, 3.
    const std::vector<uint8_t> expected = c.messageId == 54
                                              ? std::vector<uint8_t>{54, 1, 0, camera, 3}
                                              : std::vector<uint8_t>{53, 1, 0, camera};
    EXPECT_EQ(sent[0].payload, expected);
  }
}

TEST(CameraControl, TheActionKeyHeldSendsTheCameraHomeOnce) {
  View view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.PlainReady());
  ASSERT_TRUE(view.RunUntil([&] { return view.Session().controlStatus.load() != 0; }));
  view.Session().keyMoveMask = 64;  // the live view's long press of the action key
  ASSERT_TRUE(view.RunUntil([&] { return !view.ControlCommands().empty(); }));
  // The worker clears the mask itself when it sends the camera home, which is what keeps the
  // command from repeating.
  EXPECT_EQ(view.Session().keyMoveMask.load(), 0);
  // Three more polls show that the worker went on with its rounds, so the single command found
  // afterwards is not just an early look.
  const int polls = view.ControlPolls();
  ASSERT_TRUE(view.RunUntil([&] { return view.ControlPolls() >= polls + 3; }));
  const auto sent = view.ControlCommands();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].payload.at(1), 7) << "home";
}

TEST(CameraControl, AHeldDirectionKeyRepeatsItsMoveEveryRound) {
  View view(Config(sim::Generation::kPlain));
  ASSERT_TRUE(view.PlainReady());
  ASSERT_TRUE(view.RunUntil([&] { return view.Session().controlStatus.load() != 0; }));
  // Unlike the action key's bit, this one stays set until the test clears it, so one store yields
  // all the commands awaited below.
  view.Session().keyMoveMask = 16;  // up
  ASSERT_TRUE(view.RunUntil([&] { return view.ControlCommands().size() >= 3; }));
  view.Session().keyMoveMask = 0;
  for (const auto& m : view.ControlCommands()) EXPECT_EQ(m.payload.at(1), 3) << "tilt up";
}

struct PresetCase {
  uint32_t id;
  int preset;
  uint8_t code;
};

TEST(CameraControl, PresetButtonsGoToTheirPresetInBothGenerations) {
  // The cases sit at the ends of the button id ranges: 32795 to 32802 for presets 1 to 8, 32882 to
  // 32887 for 9 to 14, then 32890 and 32891 for 15 and 16. The plain command byte has no such gaps
  // and is the preset plus 46, so preset 8 gives 54.
  const PresetCase cases[] = {{32795, 1, 47},  {32802, 8, 54},  {32882, 9, 55},
                              {32887, 14, 60}, {32890, 15, 61}, {32891, 16, 62}};
  {
    // This view lives only in the enclosing block, so its core and recorder are gone before the
    // tagged ones start.
    View view(Config(sim::Generation::kPlain));
    ASSERT_TRUE(view.PlainReady());
    ASSERT_TRUE(view.RunUntil([&] { return view.Session().controlStatus.load() != 0; }));
    for (const PresetCase& c : cases) {
      SCOPED_TRACE(c.preset);
      const size_t before = view.ControlCommands().size();
      ASSERT_TRUE(view.core->RunCameraCommand(c.id));
      const auto sent = view.ControlCommands();
      ASSERT_EQ(sent.size(), before + 1);
      EXPECT_EQ(sent.back().payload.at(1), c.code);
    }
  }
  sim::RecorderConfig config = Config(sim::Generation::kTagged);
  View view(config);
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  const sim::CameraConfig& camera = config.cameras[0];
  Dome dome(camera.ptzProtocol, camera.ptzAddressIndex, camera.ptzSpeedIndex);
  for (const PresetCase& c : cases) {
    SCOPED_TRACE(c.preset);
    const auto expected = dome.Preset(c.preset);
    ASSERT_FALSE(expected.empty());
    const size_t before = view.Main(50).size();
    ASSERT_TRUE(view.core->RunCameraCommand(c.id));
    const auto sent = view.Main(50);
    // The exact count shows that a preset sends its own records and no stop after them.
    ASSERT_EQ(sent.size(), before + expected.size());
    for (size_t r = 0; r < expected.size(); ++r) EXPECT_EQ(BytesOf(sent[before + r]), expected[r]);
  }
}

struct OutputCase {
  const char* name;
  sim::Generation generation;
  sim::ControlGrant grant;
  uint16_t module;
  uint32_t output;
  // An empty list means the call must send nothing. The tagged pulse is two messages that differ
  // only in the third byte, 1 and then 0.
  std::vector<std::vector<uint8_t>> sent;  // control channel payloads, or code-68 payloads
};

TEST(CameraControl, ForceOutputPulsesTheOutputInBothGenerations) {
  const OutputCase cases[] = {
      {"plain", sim::Generation::kPlain, sim::ControlGrant::kGranted, 2, 3, {{0x64, 0x01, 0x21}}},
      {"plain without control", sim::Generation::kPlain, sim::ControlGrant::kWithheld, 2, 3, {}},
      {"plain without module", sim::Generation::kPlain, sim::ControlGrant::kGranted, 0, 3, {}},
      {"tagged",
       sim::Generation::kTagged,
       sim::ControlGrant::kGranted,
       2,
       3,
       {{0x02, 0x00, 0x01, 0x00}, {0x02, 0x00, 0x00, 0x00}}},
      {"tagged output 0", sim::Generation::kTagged, sim::ControlGrant::kGranted, 1, 0, {}},
  };
  for (const OutputCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(c.generation);
    // Two modules are configured so that module 2, which most cases address, exists.
    config.ioModules = std::vector<sim::IoModuleConfig>(2);
    config.controlGrant = c.grant;
    View view(config);
    const bool plain = c.generation == sim::Generation::kPlain;
    if (plain) {
      ASSERT_TRUE(view.PlainReady());
      // Polls are awaited here and not a status other than 0, because in the case without control
      // the status would never change.
      ASSERT_TRUE(view.RunUntil([&] { return view.ControlPolls() >= 2; }));
    } else {
      ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    }
    const int answered = ptz::ForceOutput(view.Session(), c.module, c.output);
    // ForceOutput returns the number of messages it sent: 1 for the plain pulse, 2 for the tagged
    // one and 0 where it declines.
    EXPECT_EQ(answered, static_cast<int>(c.sent.size()));
    std::vector<std::vector<uint8_t>> sent;
    if (plain) {
      for (auto& m : view.ControlCommands()) sent.push_back(m.payload);
    } else {
      for (auto& m : view.Main(68)) sent.push_back(m.payload);
    }
    EXPECT_EQ(sent, c.sent);
  }
}

struct TeardownCase {
  const char* name;
  sim::Generation generation;
};

TEST(CameraControl, TeardownEndsTheWorkerInTheMiddleOfAHeldMove) {
  const TeardownCase cases[] = {{"tagged", sim::Generation::kTagged},
                                {"plain", sim::Generation::kPlain}};
  for (const TeardownCase& c : cases) {
    SCOPED_TRACE(c.name);
    View view(Config(c.generation));
    if (c.generation == sim::Generation::kPlain) {
      ASSERT_TRUE(view.PlainReady());
      ASSERT_TRUE(view.RunUntil([&] { return view.Session().controlStatus.load() != 0; }));
    } else {
      ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    }
    // The button is never released in this test, so the worker still has a move to repeat when the
    // teardown begins.
    view.held = kMoveLeft;
    ASSERT_TRUE(
        view.RunUntil([&] { return !view.Main(50).empty() || !view.ControlCommands().empty(); }));
    const uint32_t start = platform::TickCount();
    view.core->TearDown();
    // The teardown's own settling second, and the network thread's second at most.
    EXPECT_LT(platform::TicksSince(start), live::kTeardownSettleMs + 1500u);
    EXPECT_TRUE(view.core->PtzWorkerStopped());
    // The count is taken after the teardown returns and compared again two worker cycles later,
    // long enough for a surviving worker to show itself by a poll or a repeated move.
    const size_t after = view.recorder->Received().size();
    platform::SleepMs(2 * ptz::kWorkerCycleMs);
    EXPECT_EQ(view.recorder->Received().size(), after) << "nothing is sent after the teardown";
  }
}

TEST(CameraControl, HomeSendsItsRecordsWithoutAStop) {
  sim::RecorderConfig config = Config(sim::Generation::kTagged);
  View view(config);
  ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
  const sim::CameraConfig& camera = config.cameras[0];
  Dome dome(camera.ptzProtocol, camera.ptzAddressIndex, camera.ptzSpeedIndex);
  const auto home = dome.Records(dome.definition->m_home, ptz::CommandTag::kHome);
  ASSERT_FALSE(home.empty());
  const size_t before = view.Main(50).size();
  ASSERT_TRUE(view.core->RunCameraCommand(kMoveHome));
  const auto sent = view.Main(50);
  // Home ends by itself: the count leaves no room for a stop record, unlike the held left, where
  // each cycle ends with one.
  ASSERT_EQ(sent.size(), before + home.size());
  for (size_t r = 0; r < home.size(); ++r) EXPECT_EQ(BytesOf(sent[before + r]), home[r]);
}

struct TaggedBarsCase {
  const char* name;
  uint32_t hasPtz;
  bool shown;  // the move, zoom, focus and preset buttons
  uint32_t presets;
  // Defaults to true, so only the case of a recorder without I/O has to name it.
  bool outputs = true;  // the recorder has I/O outputs (and inputs)
};

// The tagged recorder reports no capability bits: its camera's definition decides the buttons,
// and the module of its login the module bar.
TEST(CameraControl, ATaggedCamerasDefinitionDecidesItsButtons) {
  namespace cmd = liveview::command;
  const TaggedBarsCase cases[] = {{"dome", 1, true, 16},
                                   {"fixed camera", 0, false, 0},
                                   {"dome, recorder without I/O", 1, true, 16, false}};
  for (const TaggedBarsCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kTagged);
    config.cameras[0].hasPtz = c.hasPtz;
    config.hasInputs = c.outputs;
    config.hasOutputs = c.outputs;
    View view(config);
    ASSERT_TRUE(view.RunUntil([&] { return view.core->Connected(); }));
    live::LiveSession& s = view.Session();
    // The settings query has to be seen first. The fixed camera expects no capability bits, and
    // that would also hold before anything was known about the camera.
    ASSERT_TRUE(view.RunUntil([&] { return !view.Main(56).empty(); }));
    // The bits may follow the query with a delay, so they are awaited and not read once.
    ASSERT_TRUE(view.RunUntil([&] {
      return ((s.capabilityBits.load() & liveview::kPtzCapabilityMask) != 0) == c.shown;
    }));
    EXPECT_EQ(s.cameraHasPtz.load(), c.hasPtz);
    EXPECT_EQ(s.presetCount.load(), c.presets);
    liveview::FunctionBars bars;
    bars.ApplyCapabilities(s.capabilityBits.load(), s.cameraHasPtz.load() != 0, s.moduleCount);
    // The module bar depends on the module count alone: the fixed camera still shows it, and the
    // dome on a recorder without I/O does not.
    EXPECT_EQ(bars.Hidden(cmd::kIoFunction), !c.outputs) << "the module bar";
    EXPECT_TRUE(bars.Hidden(cmd::kMonitoringFunction)) << "monitoring is the plain protocol's";
    for (uint32_t id :
         {cmd::kMoveFunction, cmd::kFocusFunction, cmd::kPresetFunction, cmd::kMoveLeft,
          cmd::kMoveUp, cmd::kMoveDown, cmd::kMoveRight, cmd::kMoveHome, cmd::kAutoMove,
          cmd::kZoomIn, cmd::kZoomOut, cmd::kFocusFar, cmd::kFocusNear, cmd::kAutoFocus}) {
      EXPECT_EQ(bars.Hidden(id), !c.shown) << id;
    }
    // For the fixed camera this asks for a preset bar with no camera control and 0 presets, and
    // the bar must stay away.
    bars.EnterPreset(s.cameraHasPtz.load() != 0, s.presetCount.load());
    EXPECT_EQ(bars.Shown(liveview::Bar::kPreset), c.shown);
    if (c.shown) {
      EXPECT_FALSE(bars.Hidden(cmd::GoPreset(16))) << "the definition's 16 presets";
    }
  }
}

}  // namespace
