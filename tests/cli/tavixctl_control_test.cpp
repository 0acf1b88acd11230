// What tavixctl monitor, ptz and output put on the wire, as the simulated recorder logged it,
// and their exit codes when the recorder does not offer the command, grants no control, or has
// no dome definition for the camera.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "ptz/definitions/command_assembly.h"
#include "ptz/definitions/protocol_loader.h"
#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using Result = testing_support::CommandResult;
using Bytes = std::vector<uint8_t>;

// The options go unquoted at the end of a shell command line, so spaces split them into separate
// arguments. `timeout` is in seconds and is handed to the program as its own --timeout.
Result RunTavixctl(const std::string& subcommand, const sim::Recorder& recorder,
                   const std::string& options, int timeout = 10) {
  Result r = testing_support::RunCommand(
      "TAVIX_PASSWORD=1234 " TAVIXCTL " " + subcommand + " --host 127.0.0.1 --port " +
      std::to_string(recorder.Port()) + " --user admin --timeout " + std::to_string(timeout) + " " +
      options);
  // Joining both outputs lets the tests search for a message without knowing which of the two it
  // was printed to.
  r.out += r.err;
  return r;
}

// Tests change the returned copy before they start a recorder with it.
sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  config.framesPerSecond = 5;
  return config;
}

// Keeps the order of the log, which the tests rely on when they compare whole sequences of
// messages.
std::vector<sim::ClientMessage> On(const sim::Recorder& recorder, sim::Connection connection) {
  std::vector<sim::ClientMessage> found;
  for (const sim::ClientMessage& m : recorder.Received()) {
    if (m.connection == connection) found.push_back(m);
  }
  return found;
}

// Codes on the plain main connection after the login, which ends with the client check (37).
std::vector<uint32_t> PlainCodesAfterLogin(const sim::Recorder& recorder) {
  std::vector<uint32_t> codes;
  bool loggedIn = false;
  for (const sim::ClientMessage& m : On(recorder, sim::Connection::kMain)) {
    // The check comes before the flag is set, so the 37 that ends the login is itself left out of
    // the result.
    if (loggedIn) codes.push_back(m.code);
    if (m.code == 37) loggedIn = true;
  }
  return codes;
}

// The control channel's messages other than the control polls and the giving up of control:
// the commands themselves, whole.
std::vector<Bytes> ControlCommands(const sim::Recorder& recorder) {
  std::vector<Bytes> found;
  for (const sim::ClientMessage& m : On(recorder, sim::Connection::kControlFirst)) {
    const Bytes& p = m.payload;
    if (m.code == 53 || m.code == 54) {
      // The payload begins with the code itself. For 53 and 54 the command is the next byte, while
      // for 100 the module stands in between and moves it to index 2. There 0 is a poll and 0xFF
      // gives up control: {0x36, 5, 0, 1, 3} is kept and {0x64, 1, 0} is dropped.
      if (p.size() > 1 && p[1] != 0 && p[1] != 0xFF) found.push_back(p);
    } else if (m.code == 100) {
      if (p.size() > 2 && p[2] != 0 && p[2] != 0xFF) found.push_back(p);
    }
  }
  return found;
}

// The plain connected sequence, then the command and nothing else but the stream's own code.
TEST(TavixctlControl, MonitorSendsTheMonitoringBarsCodeAfterTheConnectedSequence) {
  struct Case {
    const char* options;
    uint32_t code;
    const char* printed;
  };
  // The last row puts the option before the action, so both orders of the words have to work.
  const Case cases[] = {
      {"start", 29, "monitoring started for the current camera"},
      {"start --all", 28, "monitoring started for all cameras"},
      {"stop --camera 2", 31, "monitoring stopped for the current camera"},
      {"--all stop", 30, "monitoring stopped for all cameras"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    auto recorder = sim::Recorder::Start(Config(sim::Generation::kPlain));
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("monitor", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(c.printed), std::string::npos) << r.out;
    // Stopping first means that the comparison looks at a finished log and not at one that a live
    // connection may still add to.
    recorder->Stop();
    std::vector<uint32_t> codes = PlainCodesAfterLogin(*recorder);
    // The stream may have started before the command; it is not part of the sequence.
    codes.erase(std::remove(codes.begin(), codes.end(), 36u), codes.end());
    EXPECT_EQ(codes, (std::vector<uint32_t>{5, 14, 26, 22, c.code}));
  }
}

TEST(TavixctlControl, WhatOnlyThePlainProtocolOffersExitsWith2OnATaggedRecorder) {
  auto recorder = sim::Recorder::Start(Config(sim::Generation::kTagged));
  ASSERT_TRUE(recorder);
  const Result r = RunTavixctl("monitor", *recorder, "start --all");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_NE(r.out.find("not offered by this recorder"), std::string::npos) << r.out;
  recorder->Stop();
  for (const sim::ClientMessage& m : On(*recorder, sim::Connection::kMain)) {
    // The exit code alone would not show that nothing was sent. 28 to 31 are the four monitoring
    // codes of the plain protocol, and none of them may reach the tagged recorder.
    EXPECT_TRUE(m.code < 28 || m.code > 31) << "code " << m.code;
  }
}

struct PlainPtzCase {
  const char* options;
  uint32_t serverVersion;
  Bytes command;  // the one control command expected, whole
};

TEST(TavixctlControl, PlainPtzSendsTheButtonsCodeOnceControlIsGranted) {
  // The versions stand on both sides of a change of format: 6100 expects five bytes beginning with
  // 0x36, 6099 four bytes beginning with 0x35. A preset is sent as 46 plus its number, so
  // preset:16 is 62 and preset:1 is 47. The fourth byte is the camera number less one, and 0 when
  // no camera is given.
  const PlainPtzCase cases[] = {
      {"left", 6100, {0x36, 1, 0, 0, 3}},
      {"zoom-out --camera 2", 6100, {0x36, 5, 0, 1, 3}},
      {"home --camera 3", 6100, {0x36, 7, 0, 2, 3}},
      {"preset:16", 6100, {0x36, 62, 0, 0, 3}},
      {"auto-focus", 6099, {0x35, 16, 0, 0}},
      {"preset:1 --camera 4", 6099, {0x35, 47, 0, 3}},
  };
  for (const PlainPtzCase& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    config.controlServerVersion = c.serverVersion;
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("ptz", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    recorder->Stop();
    // Comparing with a list of one also fails when the command is sent twice, so a press without
    // --hold must send it exactly once.
    EXPECT_EQ(ControlCommands(*recorder), std::vector<Bytes>{c.command});
  }
}

TEST(TavixctlControl, PlainPtzHeldRepeatsEveryCycleThenSendsTheRelease) {
  auto recorder = sim::Recorder::Start(Config(sim::Generation::kPlain));
  ASSERT_TRUE(recorder);
  const Result r = RunTavixctl("ptz", *recorder, "right --hold 1000");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  recorder->Stop();
  const std::vector<Bytes> commands = ControlCommands(*recorder);
  // A 250 ms cycle over a second: a few repeats, then the release.
  EXPECT_GE(commands.size(), 3u);
  // The release is expected to have the same bytes as the repeats, which is why one comparison
  // serves for all the commands, the last one included.
  for (const Bytes& command : commands) EXPECT_EQ(command, (Bytes{0x36, 2, 0, 0, 3}));
}

struct NoControlCase {
  const char* subcommand;
  const char* options;
  const char* message;
};

TEST(TavixctlControl, ControlNeverGrantedExitsWith10WithinTheTimeout) {
  const NoControlCase cases[] = {
      {"ptz", "left", "Wait"},
      {"output", "--module 1 --output 2", "IO Wait"},
  };
  for (const NoControlCase& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    // The recorder still accepts the session, so the program gets as far as asking for control and
    // must then give up by itself.
    config.controlGrant = sim::ControlGrant::kWithheld;
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    // The time is taken before the program is launched and compared after the recorder has
    // stopped, so the limit covers the launch and the recorder's own stop as well as the waits.
    const uint32_t start = platform::TickCount();
    const Result r = RunTavixctl(c.subcommand, *recorder, c.options, 2);
    recorder->Stop();
    EXPECT_EQ(r.exitCode, 10) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    // The connect and the wait each have the two seconds; the teardown is bounded too.
    EXPECT_LT(platform::TicksSince(start), 9000u);
    // Polls for control may well be in the log, since ControlCommands filters them out. What must
    // not appear is a real command sent without the grant.
    EXPECT_EQ(ControlCommands(*recorder), std::vector<Bytes>{});
  }
}

TEST(TavixctlControl, PlainOutputAsksForTheModuleThenForcesTheOutput) {
  struct Case {
    const char* options;
    Bytes command;
  };
  // The second byte is the module number less one, and the third is 0x1E plus the output number:
  // output 3 gives 0x21 and output 16 gives 0x2E.
  const Case cases[] = {
      {"--module 2 --output 3", {0x64, 0x01, 0x21}},
      {"--output 16 --module 1", {0x64, 0x00, 0x2E}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    // The first row needs a second module. With the default configuration the program refuses
    // module 2, as the next test expects.
    config.ioModules.resize(2);
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("output", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    recorder->Stop();
    EXPECT_EQ(ControlCommands(*recorder), std::vector<Bytes>{c.command});
    // Before it, the module's control was asked for.
    const uint8_t module = c.command[1];
    bool asked = false;
    for (const sim::ClientMessage& m : On(*recorder, sim::Connection::kControlFirst)) {
      // The request for control is the same message with 0 as its last byte. The log is walked
      // from the oldest message on, so `asked` is true at the forcing command only if the request
      // came earlier.
      if (m.code == 100 && m.payload == Bytes{0x64, module, 0}) asked = true;
      if (m.code == 100 && m.payload == c.command) {
        EXPECT_TRUE(asked) << "forced before the module's control was asked for";
      }
    }
  }
}

// The module list is left at its default here, which has no module 2. Besides the exit code, the
// test requires that no output was forced on the control channel.
TEST(TavixctlControl, PlainOutputOfAModuleTheRecorderDoesNotHaveExitsWith2) {
  auto recorder = sim::Recorder::Start(Config(sim::Generation::kPlain));
  ASSERT_TRUE(recorder);
  const Result r = RunTavixctl("output", *recorder, "--module 2 --output 1");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  recorder->Stop();
  EXPECT_EQ(ControlCommands(*recorder), std::vector<Bytes>{});
}

TEST(TavixctlControl, TaggedOutputPulsesTheOutputWithCode68) {
  auto recorder = sim::Recorder::Start(Config(sim::Generation::kTagged));
  ASSERT_TRUE(recorder);
  const Result r = RunTavixctl("output", *recorder, "--module 1 --output 3");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  recorder->Stop();
  std::vector<uint32_t> words;
  for (const sim::ClientMessage& m : On(*recorder, sim::Connection::kMain)) {
    // The size check has to come first, because GetU32 reads four bytes from the payload.
    if (m.code == 68 && m.payload.size() >= 4) words.push_back(live::GetU32(m.payload.data()));
  }
  // Output 3 travels as 2 in the low half of the word. The first word has bit 16 set and the
  // second has it clear, and the two in this order make the pulse.
  EXPECT_EQ(words, (std::vector<uint32_t>{0x00010002, 0x00000002}));
}

// The records the shipped definition yields for a camera's settings, one per code-50 message.
std::vector<Bytes> Records(const sim::CameraConfig& camera, ptz::StartList start,
                           ptz::CommandTag start_tag, ptz::StopList stop,
                           ptz::CommandTag stop_tag) {
  // The expected bytes are worked out from the definition files and not written down here, so a
  // changed definition changes the expectation with it. The address is the camera's index plus
  // one.
  std::unique_ptr<ptz::PtzProtocol> d = ptz::LoadPtzProtocol(
      DEFINITIONS_DIR, camera.ptzProtocol, static_cast<int32_t>(camera.ptzAddressIndex) + 1,
      static_cast<int32_t>(camera.ptzSpeedIndex), 1);
  std::vector<Bytes> records;
  auto add = [&](const ptz::CommandList& list, ptz::CommandTag tag) {
    // The bytes end up in the protocol object's own m_assembled, so they are copied into `records`
    // before the next list is assembled.
    const auto a = ptz::AssembleCommand(*d, list, static_cast<uint8_t>(tag));
    // A list that cannot be assembled adds no records. The callers check that the result as a
    // whole is not empty, since otherwise they would compare nothing.
    if (!a) return;
    // Each record has two leading bytes, the second of which is the length of what follows. With a
    // length of 3 at p = 0, bytes 2 to 4 are copied and the next record starts at 5.
    for (uint32_t p = 0; p + 2 <= a->m_length; p += 2 + d->m_assembled[p + 1])
      records.emplace_back(d->m_assembled.begin() + p + 2,
                           d->m_assembled.begin() + p + 2 + d->m_assembled[p + 1]);
  };
  // Start before stop is the order expected on the wire, and the callers compare the records in
  // that order.
  add(d->Start(start), start_tag);
  add(d->Stop(stop), stop_tag);
  return records;
}

// The code-50 messages: the camera's target value, then the record's bytes.
std::vector<sim::ClientMessage> PtzMessages(const sim::Recorder& recorder) {
  std::vector<sim::ClientMessage> found;
  for (const sim::ClientMessage& m : On(recorder, sim::Connection::kMain)) {
    if (m.code == 50) found.push_back(m);
  }
  return found;
}

TEST(TavixctlControl, TaggedPtzSendsTheRecordsOfTheCamerasDefinition) {
  struct Case {
    const char* options;
    size_t camera;  // index into the recorder's cameras
  };
  // --camera counts from 1 and the configuration's cameras from 0, so "--camera 2" goes with index
  // 1. Without the option the first camera is expected.
  const Case cases[] = {{"zoom-in", 0}, {"zoom-in --camera 2", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kTagged);
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("ptz", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    recorder->Stop();
    const sim::CameraConfig& camera = config.cameras[c.camera];
    const std::vector<Bytes> expected =
        Records(camera, ptz::StartList::kZoomIn, ptz::CommandTag::kZoomInStart,
                ptz::StopList::kZoom, ptz::CommandTag::kZoomStop);
    ASSERT_FALSE(expected.empty());
    std::vector<Bytes> sent;
    for (const sim::ClientMessage& m : PtzMessages(*recorder)) {
      // This has to be an ASSERT: the next lines read four bytes and skip over them, which a
      // shorter payload would not allow.
      ASSERT_GE(m.payload.size(), 4u);
      EXPECT_EQ(live::GetU32(m.payload.data()), camera.ptzTargetValue);
      sent.emplace_back(m.payload.begin() + 4, m.payload.end());
    }
    // Equality of the whole lists means one start and one stop in order, with nothing repeated
    // when --hold is not given.
    EXPECT_EQ(sent, expected);
  }
}

TEST(TavixctlControl, TaggedPtzHeldSendsTheStartRecordsMoreThanOnce) {
  sim::RecorderConfig config = Config(sim::Generation::kTagged);
  auto recorder = sim::Recorder::Start(config);
  ASSERT_TRUE(recorder);
  const Result r = RunTavixctl("ptz", *recorder, "left --hold 1200");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  recorder->Stop();
  const std::vector<Bytes> step =
      Records(config.cameras[0], ptz::StartList::kPanLeft, ptz::CommandTag::kPanLeftStart,
              ptz::StopList::kPan, ptz::CommandTag::kPanTiltStop);
  // An empty step would make the remainder below a division by zero, so the test has to end here
  // in that case.
  ASSERT_FALSE(step.empty());
  const std::vector<sim::ClientMessage> sent = PtzMessages(*recorder);
  // A remainder would mean that a step was cut short. If a step had two records, six messages
  // would be three whole steps and five would fail.
  ASSERT_EQ(sent.size() % step.size(), 0u);
  // The held cycles and the release, each one whole step.
  EXPECT_GE(sent.size() / step.size(), 2u);
  for (size_t i = 0; i < sent.size(); ++i) {
    // The index wraps round at the end of each step, so every message is compared with the record
    // at its place in the step.
    EXPECT_EQ(Bytes(sent[i].payload.begin() + 4, sent[i].payload.end()), step[i % step.size()]);
  }
}

TEST(TavixctlControl, TaggedPtzWithoutADefinitionExitsWith9AndSendsNothing) {
  struct Case {
    const char* name;
    // A plain function pointer is enough because the lambdas in the table capture nothing.
    void (*configure)(sim::RecorderConfig&);
    const char* options;
  };
  // The first row leaves the recorder as it is, since its fault lies in the --ptz-dir option. The
  // other two spoil the first camera's settings, and that is the camera used when none is named.
  const Case cases[] = {
      {"an empty definitions folder", [](sim::RecorderConfig&) {}, "left --ptz-dir /nonexistent"},
      {"a protocol the index does not name",
       [](sim::RecorderConfig& c) { c.cameras[0].ptzProtocol = "NO-SUCH-DOME"; }, "preset:2"},
      {"a camera without pan/tilt/zoom", [](sim::RecorderConfig& c) { c.cameras[0].hasPtz = 0; },
       "home"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = Config(sim::Generation::kTagged);
    c.configure(config);
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("ptz", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 9) << r.out;
    recorder->Stop();
    // Exit code 9 alone would not prove that the camera was left in peace, so the log must hold no
    // code-50 message either.
    EXPECT_TRUE(PtzMessages(*recorder).empty());
  }
}

}  // namespace
