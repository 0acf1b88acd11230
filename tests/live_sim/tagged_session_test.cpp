// The tagged protocol against the simulated recorder: three logged-in connections, the camera
// list, the I/O description, media pictures, refusals and malformed replies.
#include <gtest/gtest.h>

#include <thread>

#include "live/hello_kind.h"
#include "live/readers.h"
#include "live/tagged_login.h"
#include "media/decode/stream_decoder.h"
#include "platform/tick.h"
#include "tests/live_sim/session_harness.h"

namespace {

using namespace testing_support;
using sim::Connection;

sim::RecorderConfig TaggedConfig() {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kTagged;
  config.cameras = sim::DefaultCameras(4);
  // With the first camera absent, list positions and camera numbers differ: entry 0 is camera 2,
  // and four configured cameras give a list of three.
  config.cameras[0].present = false;  // cameras 2, 3 and 4 only
  config.cameras[2].name = "Yard";
  config.ioModules = std::vector<sim::IoModuleConfig>(1);
  config.ioModules[0].inputs = 4;
  config.ioModules[0].outputs = 4;
  // The name has 22 characters, six more than the client keeps, so the login test sees "Front door
  // is op". Only input 0 is named, though the module has four.
  config.ioModules[0].inputNames = {"Front door is open now"};
  // The empty first name puts "Siren" at output index 1, so a reader that skipped empty names
  // would find it in the wrong place.
  config.ioModules[0].outputNames = {"", "Siren"};
  config.loginResult = 0xF0000004;
  config.eventIntervalMs = 50;
  return config;
}

// Runs the tagged login with reader threads as the session starts them; the threads end when
// the harness closes the connections.
struct TaggedRun {
  std::atomic<uint8_t> mediaStop{0}, eventStop{0};
  std::thread media, event;
  // Stays -1 until the media reader returns, then holds 1 if it returned true (told to stop) or 0
  // if it returned false (bad stream). A test can therefore tell a reader that is still running
  // from one that failed.
  std::atomic<int> mediaResult{-1};

  // ConnectTagged calls the lambda with true for the media connection and false for the event
  // connection, and each call starts one thread. Each thread gets its own copy of the connection
  // object, taken when it starts.
  bool Connect(SessionHarness& h) {
    live::LiveSession& s = h.Session();
    return live::ConnectTagged(s, [&](bool isMedia) {
      if (isMedia) {
        media = std::thread([&, socket = s.mediaConnection] {
          mediaResult = live::RunMediaReader(s, socket, mediaStop) ? 1 : 0;
        });
      } else {
        event = std::thread(
            [&, socket = s.eventConnection] { live::RunEventReader(socket, eventStop); });
      }
    });
  }
  // The flags are set before the connections are shut down, so a reader woken by the shutdown
  // already finds its flag and counts as stopped, not failed. Both shutdowns come before the
  // joins, which would otherwise wait on a blocked reader. The joinable checks let this run after
  // a login that started one thread or none.
  void Stop(SessionHarness& h) {
    mediaStop = 1;
    eventStop = 1;
    h.Session().mediaConnection.Shutdown();
    h.Session().eventConnection.Shutdown();
    if (media.joinable()) media.join();
    if (event.joinable()) event.join();
  }
};

TEST(TaggedSession, FullLoginOnThreeConnections) {
  SessionHarness h(TaggedConfig());
  TaggedRun run;
  ASSERT_TRUE(run.Connect(h));
  live::LiveSession& s = h.Session();
  auto log = h.Recorder().Received();

  // The whole sequence is compared, so a message added, dropped or moved in the login fails here.
  // Each side connection carries nothing but its own login, code 1.
  EXPECT_EQ(Codes(log, Connection::kMain),
            (std::vector<uint32_t>{3, 1, 7, 8, 226, 176, 18, 32, 19}));
  EXPECT_EQ(Codes(log, Connection::kEvent), (std::vector<uint32_t>{1}));
  EXPECT_EQ(Codes(log, Connection::kMedia), (std::vector<uint32_t>{1}));
  for (const auto& m : log) {
    if (m.code != 1) continue;
    EXPECT_EQ(m.user, "admin");
    EXPECT_EQ(m.password, "1234");
    ASSERT_EQ(m.payload.size(), 72u);
    // The connection type is the last four bytes of the 72-byte login payload, at offset 68: 0 for
    // main, 1 for media and 3 for event.
    const uint32_t type = live::GetU32(m.payload.data() + 68);
    const uint32_t expectedType = m.connection == Connection::kMain    ? 0
                                  : m.connection == Connection::kMedia ? 1
                                                                       : 3;
    EXPECT_EQ(type, expectedType);
    // Secondary logins carry the session id of the primary one.
    EXPECT_EQ(m.argument, m.connection == Connection::kMain ? 0u : s.sessionId);
  }
  // An id of 0 would make the argument checks above empty, since the main login's argument is 0 as
  // well.
  EXPECT_NE(s.sessionId, 0u);
  for (const auto& m : log) {
    if (m.connection == Connection::kMain && (m.code == 7 || m.code == 226 || m.code == 32)) {
      EXPECT_EQ(m.argument, s.sessionId);
    }
    if (m.code == 32) {
      EXPECT_EQ(m.payload, (std::vector<uint8_t>{2, 0, 0, 0}));
    }
  }

  // The name "Yard" was set on cameras[2], which is camera 3. It comes second here because the
  // absent camera 1 takes no entry.
  EXPECT_EQ(s.cameraList, (std::vector<std::string>{"Camera 2", "Yard", "Camera 4"}));
  EXPECT_EQ(s.cameraCount.load(), 3);
  EXPECT_EQ(s.selectedEntry.load(), 0);
  EXPECT_EQ(s.firstCameraBit, 2u);

  ASSERT_EQ(s.moduleCount, 1u);
  EXPECT_EQ(s.modules[0].inputCount, 4u);
  EXPECT_EQ(s.modules[0].outputCount, 4u);
  EXPECT_EQ(s.modules[0].InputName(0), "Front door is op") << "names are cut to 16 characters";
  EXPECT_EQ(s.modules[0].OutputName(1), "Siren");

  const uint32_t start = platform::TickCount();
  // The wait ends at three pictures or after three seconds. It doesn't fail by itself; the count
  // check after it does.
  while (h.Hooks().mediaPictures.load() < 3 && platform::TicksSince(start) < 3000)
    platform::SleepMs(10);
  EXPECT_GE(h.Hooks().mediaPictures.load(), 3);
  {
    // The media reader is still running at this point, so the last picture's details are read
    // under the hooks' lock.
    std::lock_guard<std::mutex> guard(h.Hooks().lock);
    EXPECT_EQ(h.Hooks().lastMedia.format, 21);
  }
  // Stop joins the reader, so its result is final when the next line reads it.
  run.Stop(h);
  EXPECT_EQ(run.mediaResult.load(), 1) << "the reader ended because it was told to";
}

// Unthrottled, the recorder sends as fast as the client reads, a loop of pictures that starts
// again at its key picture.
TEST(TaggedSession, UnthrottledRecorderRepeatsALoopFromItsKeyPicture) {
  sim::RecorderConfig config = TaggedConfig();
  config.framesPerSecond = 0;
  config.mediaFormat = 24;
  SessionHarness h(config);
  TaggedRun run;
  ASSERT_TRUE(run.Connect(h));
  const uint32_t start = platform::TickCount();
  const int wanted = static_cast<int>(RecordingHooks::kKeptPictures);
  while (h.Hooks().mediaPictures.load() < wanted && platform::TicksSince(start) < 5000)
    platform::SleepMs(5);
  // The reader is joined before the lock is taken. In the other order, a reader waiting for the
  // lock would never end and the join would hang.
  run.Stop(h);
  std::lock_guard<std::mutex> guard(h.Hooks().lock);
  const auto& pictures = h.Hooks().firstPictures;
  ASSERT_EQ(pictures.size(), RecordingHooks::kKeptPictures);
  // Without this, a recorder that sent one picture over and over would pass the loop check below.
  EXPECT_NE(pictures[1], pictures[2]);
  // The loop is 50 pictures long: picture 50 must equal picture 0, 51 must equal 1, and so on.
  // Adding 50 to k, not taking it from the size, keeps the unsigned bound from wrapping.
  for (size_t k = 0; k + 50 < pictures.size(); ++k) EXPECT_EQ(pictures[k + 50], pictures[k]) << k;
  // Decoded in order, picture 50 shows what picture 0 showed: the loop starts again at a key
  // picture, not at one that predicts from the picture before it.
  media::StreamDecoder decoder;
  ASSERT_EQ(decoder.Begin(352, 288), 0);
  // Each buffer holds one 352 by 288 picture at three bytes a pixel, 304128 bytes.
  std::vector<uint8_t> first(352 * 288 * 3), again(first.size()), scratch(first.size());
  for (size_t k = 0; k <= 50; ++k) {
    std::vector<uint8_t> payload = pictures[k];
    payload.resize(payload.size() + 16, 0);  // the decoder reads its bitstream in words
    // Pictures 1 to 49 are decoded only to carry the decoder's state forward, so they share one
    // scratch buffer. The length passed to Decode is the picture's real size, without the 16 bytes
    // of padding.
    uint8_t* out = k == 0 ? first.data() : k == 50 ? again.data() : scratch.data();
    ASSERT_EQ(decoder.Decode(payload.data(), pictures[k].size(), out, first.size()), 0) << k;
  }
  EXPECT_EQ(again, first);
}

TEST(TaggedSession, NoInputsNorOutputsMeansNoModule) {
  sim::RecorderConfig config = TaggedConfig();
  // The module set up by TaggedConfig stays in the configuration, so it is these two switches that
  // bring the count to 0.
  config.hasInputs = false;
  config.hasOutputs = false;
  SessionHarness h(config);
  TaggedRun run;
  ASSERT_TRUE(run.Connect(h));
  EXPECT_EQ(h.Session().moduleCount, 0u);
  run.Stop(h);
}

struct FailCase {
  const char* name;
  void (*configure)(sim::RecorderConfig&);
};

TEST(TaggedSession, RefusalsAndMalformedRepliesFailTheLogin) {
  const FailCase cases[] = {
      {"refused primary login", [](sim::RecorderConfig& c) { c.refuseLogin = true; }},
      {"refused side login", [](sim::RecorderConfig& c) { c.refuseSideLogin = true; }},
      {"key reply too short",
       [](sim::RecorderConfig& c) {
         // The fault hits code 3, the first message on the main connection, so the login fails
         // before anything else is exchanged.
         c.faults.push_back({sim::FaultAction::kShortTaggedReply, sim::FaultTrigger::kAtCode,
                             Connection::kMain, 0, 3});
       }},
      {"name block reply of 8 bytes",
       [](sim::RecorderConfig& c) {
         // Here the fault hits code 8, the fourth message, and cuts its reply to 8 bytes. The
         // exchanges before it succeed.
         c.faults.push_back({sim::FaultAction::kShortTaggedReply, sim::FaultTrigger::kAtCode,
                             Connection::kMain, 0, 8, 8});
       }},
      {"recorder closes after the hello",
       [](sim::RecorderConfig& c) {
         c.faults.push_back(
             {sim::FaultAction::kDisconnect, sim::FaultTrigger::kAfterHello, Connection::kMain});
       }},
  };
  for (const FailCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = TaggedConfig();
    c.configure(config);
    SessionHarness h(config);
    TaggedRun run;
    EXPECT_FALSE(run.Connect(h));
    // The hello was received and recognised in each case, so the failure comes from a later step
    // and not from a missing greeting.
    EXPECT_EQ(live::ClassifyHello(h.Session().hello), live::HelloKind::kTagged);
    run.Stop(h);
  }
}

TEST(TaggedSession, HelloOfNoKnownKindIsNotTagged) {
  // A plain recorder's hello fails the tagged attempt and keeps the connection for the plain
  // login; an unknown marker is classified as such.
  live::ServerHello hello;
  // Classification depends on this flag too: a default hello, never received, gives kNone below.
  hello.received = true;
  live::PutU32(hello.bytes, 0x01020304);
  EXPECT_EQ(live::ClassifyHello(hello), live::HelloKind::kUnknown);
  live::PutU32(hello.bytes, live::kPlainRefused);
  EXPECT_EQ(live::ClassifyHello(hello), live::HelloKind::kPlainRefused);
  EXPECT_EQ(live::ClassifyHello(live::ServerHello{}), live::HelloKind::kNone);

  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  SessionHarness h(config);
  TaggedRun run;
  EXPECT_FALSE(run.Connect(h));
  EXPECT_EQ(live::ClassifyHello(h.Session().hello), live::HelloKind::kPlain);
  EXPECT_TRUE(h.Session().mainConnection.Valid());
}

struct MediaFaultCase {
  const char* name;
  sim::FaultAction action;
};

TEST(TaggedSession, MalformedMediaHeaderEndsTheReader) {
  const MediaFaultCase cases[] = {
      {"wrong magic", sim::FaultAction::kBadMediaMagic},
      {"length above 716800", sim::FaultAction::kOversizeMediaLength},
  };
  for (const MediaFaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config = TaggedConfig();
    // Two good pictures go out before the fault, which shows that the reader was working until
    // then.
    config.faults.push_back({c.action, sim::FaultTrigger::kAfterPictures, Connection::kMedia, 2});
    SessionHarness h(config);
    TaggedRun run;
    ASSERT_TRUE(run.Connect(h));
    const uint32_t start = platform::TickCount();
    while (run.mediaResult.load() < 0 && platform::TicksSince(start) < 3000) platform::SleepMs(10);
    // A 0 means the reader gave up by itself; a -1 would mean it was still running when the three
    // seconds ran out.
    EXPECT_EQ(run.mediaResult.load(), 0);
    // Exactly two: the picture with the bad header never reaches the hooks.
    EXPECT_EQ(h.Hooks().mediaPictures.load(), 2);
    run.Stop(h);
  }
}

}  // namespace
