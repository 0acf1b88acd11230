// The bridge against the simulated recorder on loopback: what each address answers, one
// recorder session shared by a camera's viewers, losses and refusals of the recorder, and
// viewers that leave or stall.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bridge/feed_registry.h"
#include "bridge/http_server.h"
#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/bridge/child_process.h"
#include "tests/bridge/http_client.h"

namespace {

using bridge_test::Clock;
using bridge_test::Get;
using bridge_test::Response;
using bridge_test::StreamClient;

// Checks the bridge from both ends: HTTP clients read what it answers, and the recorder's own
// counters tell how many connections and logins that cost. StartRecorder supplies the recorder,
// and Bridge joins a FeedRegistry and an HttpServer and points them at the recorder's port. Where
// a test has both, the recorder comes first because the bridge needs its port, and as locals they
// are destroyed in reverse, so the bridge stops first. Streams are read part by part and their
// pictures decoded, so a test sees real images and not just headers.
constexpr int kWaitMs = 20000;

// Port 0 leaves the choice of a port to the system, and callers read it back with Port(). A fixed
// port is for a recorder that must reappear at its old address. Callers check the result for null
// before they use it.
std::unique_ptr<sim::Recorder> StartRecorder(sim::Generation generation, uint16_t port = 0,
                                             void (*adjust)(sim::RecorderConfig&) = nullptr) {
  sim::RecorderConfig config;
  config.generation = generation;
  config.port = port;
  // This runs last, so an adjustment can override the generation and port set above.
  if (adjust) adjust(config);
  return sim::Recorder::Start(config, sim::MakeSyntheticCamera());
}

// The tests fill this by position, as in {1000 ms, false, 2}, so the order of the fields matters.
// Fields left out keep their defaults.
struct BridgeOptions {
  std::chrono::milliseconds linger{1000};
  bool credentials = false;
  unsigned idleTimeoutSeconds = 15;
};

// A bridge in this process, serving the recorder on `recorder_port`.
class Bridge {
 public:
  // The checks here are EXPECT, because the fatal ASSERT macros return from their function and
  // cannot be used in a constructor. After a failed start the object still exists, with a null
  // m_server.
  Bridge(uint16_t recorder_port, BridgeOptions options = {}) {
    bridge::FeedSettings feed;
    feed.host = "127.0.0.1";
    feed.port = std::to_string(recorder_port);
    feed.user = "admin";
    feed.password = "1234";
    feed.connectTimeoutMs = kWaitMs;
    // Short waits between attempts let the restart test see new pictures well within its 30
    // seconds.
    feed.backoffFirstMs = 200;
    feed.backoffMaxMs = 1000;
    m_registry = std::make_unique<bridge::FeedRegistry>(feed, options.linger);
    EXPECT_TRUE(m_registry->Start());
    bridge::ServerSettings settings;
    settings.port = 0;
    settings.waitMs = kWaitMs;
    settings.idleTimeoutSeconds = options.idleTimeoutSeconds;
    if (options.credentials) settings.credentials = bridge::Credentials::Make("viewer", "s3cret");
    std::string error;
    m_server = bridge::HttpServer::Start(std::move(settings), *m_registry, &error);
    EXPECT_NE(m_server, nullptr) << error;
  }
  ~Bridge() {
    // The server was started on *m_registry, so it stops first and its requests end before the
    // feeds they read from.
    if (m_server) m_server->Stop();
    m_registry->StopAll();
  }

  // A server that did not start gives port 0, so a test's requests fail instead of dereferencing
  // null.
  uint16_t Port() const { return m_server ? m_server->Port() : 0; }
  bridge::FeedRegistry& Registry() { return *m_registry; }

 private:
  // Declared before the server so that it is destroyed after it, the same order as in the
  // destructor.
  std::unique_ptr<bridge::FeedRegistry> m_registry;
  std::unique_ptr<bridge::HttpServer> m_server;
};

// Width and height of a JPEG file; 0 x 0 when libjpeg-turbo cannot read it.
std::pair<int, int> JpegSize(const std::string& bytes) {
  tjhandle handle = tjInitDecompress();
  int width = 0, height = 0, subsampling = 0, colours = 0;
  std::vector<uint8_t> pixels;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  // The header alone gives the size, which is needed to make room for the pixels: 176 x 144 at 3
  // bytes each is 76032 bytes.
  if (tjDecompressHeader3(handle, data, bytes.size(), &width, &height, &subsampling, &colours) ==
      0) {
    pixels.resize(static_cast<size_t>(width) * height * 3);
    // Decoding the whole picture catches one that is cut short behind a good header; it then
    // counts as 0 x 0. The pitch of 0 means rows without padding.
    if (tjDecompress2(handle, data, bytes.size(), pixels.data(), width, 0, height, TJPF_BGR, 0) !=
        0) {
      width = height = 0;
    }
  }
  tjDestroy(handle);
  return {width, height};
}

// Waits until `done` holds, at most `ms`.
template <typename Done>
bool WaitUntil(Done done, int ms) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  // The condition is tested before the deadline, so it is tried at least once, and once more after
  // the last sleep.
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

class BridgeOverGeneration : public testing::TestWithParam<sim::Generation> {};

TEST_P(BridgeOverGeneration, EveryAddressAnswersWithItsContent) {
  auto recorder = StartRecorder(GetParam());
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port());

  const Response list = Get(bridge.Port(), "/api/cameras");
  ASSERT_EQ(list.status, 200) << list.body;
  EXPECT_EQ(list.Header("content-type"), "application/json");
  EXPECT_EQ(list.Header("cache-control"), "no-store");
  // The closing brace is left out of the searched text, so the object may hold further fields
  // after the name.
  EXPECT_NE(list.body.find("{\"number\":1,\"name\":\"Camera 1\""), std::string::npos) << list.body;
  EXPECT_NE(list.body.find("{\"number\":4,\"name\":\"Camera 4\""), std::string::npos) << list.body;

  const Response snapshot = Get(bridge.Port(), "/camera/2/snapshot.jpg");
  ASSERT_EQ(snapshot.status, 200) << snapshot.body;
  EXPECT_EQ(snapshot.Header("content-type"), "image/jpeg");
  EXPECT_EQ(JpegSize(snapshot.body), std::make_pair(176, 144));

  StreamClient stream;
  ASSERT_TRUE(stream.Open(bridge.Port(), "/camera/3/stream.mjpg"));
  EXPECT_EQ(stream.Head().Header("content-type"), "multipart/x-mixed-replace; boundary=tavixframe");
  EXPECT_EQ(stream.Head().Header("cache-control"), "no-store");
  // Three parts show that the stream goes on after its first picture and that each part is a
  // complete JPEG by itself.
  for (int i = 0; i < 3; ++i) {
    StreamClient::Part part;
    ASSERT_TRUE(stream.NextPart(&part, kWaitMs)) << "part " << i;
    EXPECT_EQ(part.headers["content-type"], "image/jpeg");
    EXPECT_EQ(JpegSize(part.body), std::make_pair(176, 144)) << "part " << i;
  }

  const Response page = Get(bridge.Port(), "/");
  ASSERT_EQ(page.status, 200);
  EXPECT_EQ(page.Header("content-type"), "text/html; charset=utf-8");
  for (int camera = 1; camera <= 4; ++camera) {
    const std::string n = std::to_string(camera);
    EXPECT_NE(
        page.body.find("<img src=\"/camera/" + n + "/stream.mjpg\" alt=\"Camera " + n + "\">"),
        std::string::npos)
        << page.body;
  }
}

TEST_P(BridgeOverGeneration, TwoViewersOfACameraShareOneRecorderSession) {
  auto recorder = StartRecorder(GetParam());
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port());
  StreamClient first, second;
  StreamClient::Part part;
  ASSERT_TRUE(first.Open(bridge.Port(), "/camera/1/stream.mjpg"));
  ASSERT_TRUE(first.NextPart(&part, kWaitMs));
  // The counters are read once a picture has arrived, when the session is surely up. The test does
  // not fix how many connections a session takes; it requires that the number stays the same.
  const sim::RecorderCounters one = recorder->Counters();
  ASSERT_GT(one.connectionsAccepted, 0u);

  ASSERT_TRUE(second.Open(bridge.Port(), "/camera/1/stream.mjpg"));
  // Reading the two in turn proves that the second viewer did not take the stream away from the
  // first.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(second.NextPart(&part, kWaitMs));
    ASSERT_TRUE(first.NextPart(&part, kWaitMs));
  }
  const Response snapshot = Get(bridge.Port(), "/camera/1/snapshot.jpg");
  EXPECT_EQ(snapshot.status, 200);
  EXPECT_EQ(recorder->Counters().connectionsAccepted, one.connectionsAccepted)
      << "the second viewer and the snapshot opened no connection of their own";
  EXPECT_EQ(recorder->Counters().loginsAccepted, one.loginsAccepted);
  // Two streams and a snapshot of camera 1 come to one feed.
  EXPECT_EQ(bridge.Registry().FeedCount(), 1u);
}

TEST_P(BridgeOverGeneration, AStreamResumesAfterTheRecorderRestarts) {
  auto recorder = StartRecorder(GetParam());
  ASSERT_NE(recorder, nullptr);
  const uint16_t port = recorder->Port();
  // The recorder stays away for longer than a connection may be idle.
  Bridge bridge(port, {std::chrono::milliseconds(1000), false, 2});
  StreamClient stream;
  StreamClient::Part part;
  ASSERT_TRUE(stream.Open(bridge.Port(), "/camera/2/stream.mjpg"));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stream.NextPart(&part, kWaitMs));

  // The old recorder must give up its port here: the assignment below starts the new one before it
  // destroys the old object.
  recorder->Stop();
  // Four seconds is twice the idle limit of 2 seconds given to this bridge, so a viewer's
  // connection that counted as idle during the gap would be closed before the recorder returns.
  std::this_thread::sleep_for(std::chrono::seconds(4));
  // The bridge keeps the address it was built with, so the new recorder has to take the same port.
  recorder = StartRecorder(GetParam(), port);
  ASSERT_NE(recorder, nullptr) << "the port could not be had again";
  // Meanwhile the stream repeats its last picture, and then goes on with new ones: pictures
  // that differ from the one before.
  int fresh = 0;
  std::string previous = part.body;
  const auto deadline = Clock::now() + std::chrono::seconds(30);
  // The deadline is looked at between parts, and a single NextPart may wait up to 30 seconds
  // itself, so the loop can run past it.
  while (fresh < 5 && Clock::now() < deadline && stream.NextPart(&part, 30000)) {
    // Repeats do not count: after a last picture A, the parts A A B B C make two fresh ones.
    if (part.body != previous) ++fresh;
    previous = part.body;
  }
  EXPECT_EQ(fresh, 5) << "the stream went on";
  EXPECT_EQ(JpegSize(part.body), std::make_pair(176, 144));
  EXPECT_GT(recorder->Counters().loginsAccepted, 0u) << "the pictures come from the new recorder";
}

TEST_P(BridgeOverGeneration, ALingeringSessionServesAReloadAndEndsAfterItsLinger) {
  auto recorder = StartRecorder(GetParam());
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port(), {std::chrono::milliseconds(1500), false});
  StreamClient::Part part;
  {
    StreamClient stream;
    ASSERT_TRUE(stream.Open(bridge.Port(), "/camera/1/stream.mjpg"));
    ASSERT_TRUE(stream.NextPart(&part, kWaitMs));
  }
  // Taken after the first viewer has left its block, as the baseline for the reload.
  const uint32_t connections = recorder->Counters().connectionsAccepted;
  {
    // A page reload comes back at once.
    StreamClient stream;
    // This must happen within the 1500 ms linger, or a new session would be opened and the count
    // below would grow.
    ASSERT_TRUE(stream.Open(bridge.Port(), "/camera/1/stream.mjpg"));
    ASSERT_TRUE(stream.NextPart(&part, kWaitMs));
  }
  EXPECT_EQ(recorder->Counters().connectionsAccepted, connections);
  // The limit of 15 seconds is far above the linger, since the bridge must first notice that the
  // viewer has gone.
  EXPECT_TRUE(WaitUntil([&] { return bridge.Registry().FeedCount() == 0; }, 15000))
      << "the session outlived its linger";
  // The recorder may see its connections close a little after the registry drops the feed, so it
  // gets a wait of its own.
  EXPECT_TRUE(WaitUntil([&] { return recorder->Counters().openConnections == 0; }, 5000));
}

INSTANTIATE_TEST_SUITE_P(Generations, BridgeOverGeneration,
                         testing::Values(sim::Generation::kPlain, sim::Generation::kTagged),
                         [](const auto& info) {
                           // The names end up in the test names, where gtest takes letters, digits
                           // and underscores and wants no duplicates.
                           return info.param == sim::Generation::kPlain ? "Plain" : "Tagged";
                         });

TEST(Bridge, WrongAddressesAndMethodsAreRefused) {
  auto recorder = StartRecorder(sim::Generation::kPlain);
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port());
  // An unknown address gives 404, a known one with another method 405. The case of /camera/01
  // holds the rule that a number has one spelling, so a camera has one address.
  struct Case {
    const char* method;
    const char* path;
    int status;
  } cases[] = {
      {"GET", "/camera/9/snapshot.jpg", 404},  // the recorder has four cameras
      {"GET", "/camera/33/stream.mjpg", 404}, {"GET", "/camera/01/snapshot.jpg", 404},
      {"GET", "/camera/1/picture.png", 404},  {"GET", "/index.html", 404},
      {"POST", "/api/cameras", 405},          {"DELETE", "/camera/1/stream.mjpg", 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.method) + " " + c.path);
    const Response r = Get(bridge.Port(), c.path, "", kWaitMs, c.method);
    EXPECT_EQ(r.status, c.status) << r.body;
  }
  const Response r = Get(bridge.Port(), "/camera/9/snapshot.jpg");
  EXPECT_EQ(r.body, "camera 9 is not offered by this recorder\n");
}

TEST(Bridge, ARecorderThatRefusesTheLoginGives502WithItsReason) {
  struct Case {
    const char* what;
    sim::Generation generation;
    // Null where the generation alone makes the recorder refuse; StartRecorder then leaves the
    // configuration as it is.
    void (*adjust)(sim::RecorderConfig&);
    const char* reason;
  } cases[] = {
      {"plain password", sim::Generation::kPlain,
       [](sim::RecorderConfig& c) { c.refusePassword = true; },
       "Name Or Password Error, Re-Connect Again"},
      {"tagged login", sim::Generation::kTagged,
       [](sim::RecorderConfig& c) { c.refuseLogin = true; },
       "Name Or Password Error, Re-Connect Again"},
      {"no room", sim::Generation::kRefuse, nullptr, "Too Many Users"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto recorder = StartRecorder(c.generation, 0, c.adjust);
    ASSERT_NE(recorder, nullptr);
    Bridge bridge(recorder->Port());
    // The stream address is among them because its status must wait for the recorder's answer:
    // once a 200 and the multipart header are out, a 502 can no longer be sent.
    for (const char* path : {"/camera/1/snapshot.jpg", "/camera/1/stream.mjpg", "/api/cameras"}) {
      SCOPED_TRACE(path);
      const Response r = Get(bridge.Port(), path);
      EXPECT_EQ(r.status, 502);
      EXPECT_EQ(r.body, std::string("the recorder: ") + c.reason + "\n");
    }
  }
}

TEST(Bridge, ARecorderAddressWhereNothingListensGives502WithTheReason) {
  Bridge bridge(bridge_test::FreeLoopbackPort());
  const Response r = Get(bridge.Port(), "/camera/1/stream.mjpg");
  EXPECT_EQ(r.status, 502);
  // These are the bridge's own words, since no recorder was there to give a reason.
  EXPECT_EQ(r.body,
            "the recorder: Nothing listens on this port of the recorder's address; check the IP "
            "address and the port\n");
}

TEST(Bridge, BasicAuthenticationLetsOnlyTheRightCredentialsIn) {
  auto recorder = StartRecorder(sim::Generation::kPlain);
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port(), {std::chrono::milliseconds(1000), true});
  // The near misses matter: s3cre is the start of the right password and viewers goes one letter
  // past the right user, so a comparison over the shorter length would let them in. Each header
  // carries its own line end.
  struct Case {
    const char* what;
    std::string header;
    int status;
  } cases[] = {
      {"none", "", 401},
      {"wrong password", bridge_test::BasicAuthorization("viewer", "s3cre"), 401},
      {"wrong user", bridge_test::BasicAuthorization("viewers", "s3cret"), 401},
      {"empty", bridge_test::BasicAuthorization("", ""), 401},
      {"not basic", "Authorization: Bearer s3cret\r\n", 401},
      {"right", bridge_test::BasicAuthorization("viewer", "s3cret"), 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Response r = Get(bridge.Port(), "/camera/1/snapshot.jpg", c.header);
    EXPECT_EQ(r.status, c.status);
    if (c.status == 401) {
      // Browsers ask for a name and password when a 401 carries this header.
      EXPECT_EQ(r.Header("www-authenticate"), "Basic realm=\"tavix-bridge\"");
      EXPECT_EQ(r.body, "authentication required\n");
    } else {
      EXPECT_EQ(r.Header("content-type"), "image/jpeg");
    }
  }
}

TEST(Bridge, AViewerThatStopsReadingHoldsNoOtherViewerBack) {
  auto recorder = StartRecorder(sim::Generation::kPlain);
  ASSERT_NE(recorder, nullptr);
  Bridge bridge(recorder->Port());
  StreamClient stalled, reading;
  StreamClient::Part part;
  ASSERT_TRUE(stalled.Open(bridge.Port(), "/camera/1/stream.mjpg"));
  // One part proves that this viewer is being served; from here it stops reading, so unsent data
  // piles up on its connection.
  ASSERT_TRUE(stalled.NextPart(&part, kWaitMs));
  ASSERT_TRUE(reading.Open(bridge.Port(), "/camera/1/stream.mjpg"));
  // Three seconds of the recorder's 25 pictures a second reach the reading viewer while the
  // other reads nothing at all.
  int parts = 0;
  const auto end = Clock::now() + std::chrono::seconds(3);
  while (Clock::now() < end && reading.NextPart(&part, kWaitMs)) ++parts;
  // Three seconds at 25 pictures a second would be about 75; asking for 20 leaves room for a slow
  // machine.
  EXPECT_GE(parts, 20);
  // The stalled viewer is still served, from the newest picture on.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(stalled.NextPart(&part, kWaitMs));
}

}  // namespace
