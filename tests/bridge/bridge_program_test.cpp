// The tavix-bridge program: what it refuses at start, its basic authentication seen with
// curl, and its RTSP push received and decoded by ffmpeg, through a restart of either side.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/camera/test_pattern.h"
#include "sim/recorder.h"
#include "tests/bridge/child_process.h"

namespace {

using bridge_test::ChildProcess;

// Runs the built tavix-bridge as a child process and judges it by its exit code, its output, and
// what curl and ffmpeg get from it; the recorder runs inside the test process. For a push, ffmpeg
// plays the RTSP server, decodes kFrames pictures into a raw file and ends. The test then waits
// for ffmpeg, checks the size of the file, and compares its last picture with the pattern the
// simulator draws. Since ffmpeg takes one push and quits, a second push needs a second ffmpeg.
constexpr int kFrames = 40;
// One byte a pixel, 25344 bytes in all, so 40 pictures make a file of 1013760 bytes.
constexpr size_t kGreyFrame = 176 * 144;

std::unique_ptr<sim::Recorder> StartRecorder(sim::Generation generation, uint16_t port = 0,
                                             sim::SyntheticCameraOptions camera = {}) {
  sim::RecorderConfig config;
  config.generation = generation;
  config.port = port;
  return sim::Recorder::Start(config, sim::MakeSyntheticCamera(camera));
}

std::string Recorder(const sim::Recorder& recorder) {
  return "127.0.0.1:" + std::to_string(recorder.Port());
}

// The process id keeps test programs that run at the same time from using each other's files.
std::string TempPath(const std::string& name) {
  return std::filesystem::temp_directory_path() /
         ("tavix-bridge-" + std::to_string(::getpid()) + "-" + name);
}

struct StartCase {
  const char* what;
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
  // Null when the expected text contains the temporary path, which is known at run time; the loop
  // then builds the text itself.
  const char* message;
};

TEST(BridgeProgram, RefusesAtStartWhatWouldExposeOrLeakASecret) {
  const std::string open = TempPath("open-password");
  // The temporary stream closes at the end of this statement, so the password is on disk before
  // the mode is changed and the child reads it.
  std::ofstream(open) << "s3cret\n";
  ::chmod(open.c_str(), 0644);
  const StartCase cases[] = {
      {"another machine's address without credentials",
       {"--recorder", "127.0.0.1:9", "--listen", "0.0.0.0:0"},
       {},
       "tavix-bridge: listening on 0.0.0.0 lets other machines in: give --http-user and a "
       "password (TAVIX_BRIDGE_PASSWORD or --http-password-file)\n"},
      {"a user without a password",
       {"--recorder", "127.0.0.1:9", "--http-user", "viewer"},
       {"TAVIX_BRIDGE_PASSWORD="},
       "tavix-bridge: --http-user needs a password: TAVIX_BRIDGE_PASSWORD or "
       "--http-password-file\n"},
      {"a password file others can read",
       {"--recorder", "127.0.0.1:9", "--password-file", open},
       {},
       nullptr},
      {"a push without its camera",
       {"--recorder", "127.0.0.1:9", "--publish", "rtsp://127.0.0.1:9/x"},
       {},
       "tavix-bridge: --publish needs --camera N\n"},
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> argv{TAVIX_BRIDGE};
    argv.insert(argv.end(), c.arguments.begin(), c.arguments.end());
    auto child = ChildProcess::Spawn(argv, c.environment);
    ASSERT_NE(child, nullptr);
    // Code 2 means refused at start; a push that ends later because of a masked camera gives 1.
    EXPECT_EQ(child->Wait(10000), 2);
    if (c.message) {
      EXPECT_EQ(child->Err(), c.message);
    } else {
      EXPECT_EQ(child->Err(),
                "tavix-bridge: " + open + " may be read or changed by others; make it mode 0600\n");
    }
    EXPECT_EQ(child->Out(), "");
  }
  std::remove(open.c_str());
}

// curl's status code for `url` with `options`.
std::string CurlStatus(const std::string& options, const std::string& url) {
  // The picture is thrown away and -w prints the status, so curl's output is the code alone. With
  // no options, -g stands in as a harmless argument, because an empty one would be taken for a
  // second address. Curl gives up after 30 seconds, before the wait of 35 runs out.
  auto curl = ChildProcess::Spawn({"curl", "-s", "-o", "/dev/null", "-m", "30", "-w",
                                   "%{http_code}", options.empty() ? "-g" : options, url});
  if (!curl || curl->Wait(35000) < 0) return "no answer";
  return curl->Out();
}

TEST(BridgeProgram, CurlGetsInWithTheCredentialsFromAPasswordFileOnly) {
  auto recorder = StartRecorder(sim::Generation::kPlain);
  ASSERT_NE(recorder, nullptr);
  const std::string passwordFile = TempPath("viewer-password");
  const std::string portFile = TempPath("port");
  {
    // The block closes the file, so the password is written out before the bridge starts.
    std::ofstream out(passwordFile);
    out << "s3cret\n";
  }
  ::chmod(passwordFile.c_str(), 0600);
  auto bridge = ChildProcess::Spawn({TAVIX_BRIDGE, "--recorder", Recorder(*recorder), "--user",
                                     "admin", "--listen", "127.0.0.1:0", "--port-file", portFile,
                                     "--http-user", "viewer", "--http-password-file", passwordFile},
                                    {"TAVIX_PASSWORD=1234"});
  ASSERT_NE(bridge, nullptr);
  // The bridge listens on port 0, so the port it really got is read from the file it writes.
  const uint16_t port = bridge_test::PortFromFile(*bridge, portFile);
  ASSERT_NE(port, 0) << bridge->Err();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/camera/1/snapshot.jpg";
  EXPECT_EQ(CurlStatus("", url), "401");
  EXPECT_EQ(CurlStatus("-uviewer:wrong", url), "401");
  EXPECT_EQ(CurlStatus("-uviewer:s3cret", url), "200");
  // Ending the bridge first means its output is complete when the checks below read it.
  EXPECT_EQ(bridge->Terminate(), 0) << "SIGTERM ends the bridge in order";
  // A search backwards from position 0 can match at the very start and nowhere else, so this tests
  // how the output begins.
  EXPECT_EQ(bridge->Out().rfind("tavix-bridge: serving http://127.0.0.1:", 0), 0u) << bridge->Out();
  // By now the password has come in through the file and through a request, and neither output may
  // show it.
  EXPECT_EQ(bridge->Out().find("s3cret"), std::string::npos);
  EXPECT_EQ(bridge->Err().find("s3cret"), std::string::npos);
  std::remove(passwordFile.c_str());
  std::remove(portFile.c_str());
}

// An RTSP server that takes one push and decodes kFrames pictures of it into grey bytes.
std::unique_ptr<ChildProcess> ListenWithFfmpeg(uint16_t port, const std::string& output) {
  // With the listen flag ffmpeg waits for a push instead of fetching a stream. At the error level
  // its error output stays empty unless something went wrong, which ExpectDecodedPictures relies
  // on.
  return ChildProcess::Spawn({"ffmpeg", "-nostdin", "-v", "error", "-rtsp_flags", "listen", "-i",
                              "rtsp://127.0.0.1:" + std::to_string(port) + "/camera", "-frames:v",
                              std::to_string(kFrames), "-f", "rawvideo", "-pix_fmt", "gray", "-y",
                              output});
}

// Mean difference, over the camera-number box, between the grey picture and the brightness of
// camera 2's pattern, upright or upside down.
double NumberBoxDifference(const std::vector<uint8_t>& grey, bool upsideDown) {
  constexpr int kWidth = 176, kHeight = 144;
  // Drawn as blue, green, red, 3 bytes a pixel. The fourth argument below counts cameras from 0,
  // so 1 is camera 2, the one being pushed.
  std::vector<uint8_t> pattern(static_cast<size_t>(kWidth) * kHeight * 3);
  // The box and its digits do not depend on the frame or the clock.
  sim::DrawTestPattern(pattern.data(), kWidth, kHeight, 1, 0, "00:00:00");
  const sim::PatternLayout layout = sim::LayoutFor(kWidth, kHeight);
  double sum = 0;
  int count = 0;
  for (int y = layout.boxTop; y < layout.boxBottom; ++y) {
    // Upside down, row 0 of the box's picture is held against row 143 of the pattern, row 1
    // against 142, and so on.
    const int source = upsideDown ? kHeight - 1 - y : y;
    for (int x = layout.boxLeft; x < layout.boxRight; ++x) {
      const uint8_t* bgr = &pattern[(static_cast<size_t>(source) * kWidth + x) * 3];
      // The usual weights for brightness, in blue, green, red order; they add up to 1, so white
      // stays 255.
      const double luma = 0.114 * bgr[0] + 0.587 * bgr[1] + 0.299 * bgr[2];
      sum += std::abs(grey[static_cast<size_t>(y) * kWidth + x] - luma);
      ++count;
    }
  }
  // An empty box gives a huge difference, so the upright check fails instead of dividing by zero.
  return count > 0 ? sum / count : 1e9;
}

void ExpectDecodedPictures(ChildProcess& ffmpeg, const std::string& output) {
  // The wait comes first because the file is complete once ffmpeg has ended. A failed ASSERT below
  // leaves this helper but not the test that called it.
  EXPECT_EQ(ffmpeg.Wait(60000), 0) << "ffmpeg: " << ffmpeg.Err();
  EXPECT_EQ(ffmpeg.Err(), "") << "ffmpeg read the stream without a complaint";
  ASSERT_EQ(std::filesystem::file_size(output), kFrames * kGreyFrame)
      << "176 x 144 pictures, decoded";
  // The recorder codes its pictures bottom row first; what arrives is upright all the same.
  std::vector<uint8_t> last(kGreyFrame);
  std::ifstream file(output, std::ios::binary);
  // Skips 39 pictures, 988416 bytes, to reach the last one.
  file.seekg(static_cast<std::streamoff>((kFrames - 1) * kGreyFrame));
  ASSERT_TRUE(file.read(reinterpret_cast<char*>(last.data()), kGreyFrame));
  const double upright = NumberBoxDifference(last, false);
  EXPECT_LT(upright, 20.0);
  // The picture must fit the upright pattern clearly better than the flipped one: if upright
  // differs by 5, upside down must differ by more than 25.
  EXPECT_GT(NumberBoxDifference(last, true), upright + 20.0);
}

class BridgePush : public testing::TestWithParam<sim::Generation> {};

TEST_P(BridgePush, FfmpegDecodesThePushThroughARestartOfEitherSide) {
  auto recorder = StartRecorder(GetParam());
  ASSERT_NE(recorder, nullptr);
  // Kept because the bridge is told this address once, at its start; the second recorder has to
  // appear there again.
  const uint16_t recorderPort = recorder->Port();
  const uint16_t rtspPort = bridge_test::FreeLoopbackPort();
  const std::string first = TempPath("first.grey");
  const std::string second = TempPath("second.grey");

  auto server = ListenWithFfmpeg(rtspPort, first);
  ASSERT_NE(server, nullptr);
  auto bridge = ChildProcess::Spawn(
      {TAVIX_BRIDGE, "--recorder", Recorder(*recorder), "--user", "admin", "--publish",
       "rtsp://127.0.0.1:" + std::to_string(rtspPort) + "/camera", "--camera", "2"},
      {"TAVIX_PASSWORD=1234"});
  ASSERT_NE(bridge, nullptr);
  ExpectDecodedPictures(*server, first);

  // The server has gone (ffmpeg ended after its pictures), and now the recorder goes too;
  // both come back, and the push finds them again.
  recorder->Stop();
  // Stop had to come first: the new recorder is started while the old object still exists, and
  // both want the same port.
  recorder = StartRecorder(GetParam(), recorderPort);
  ASSERT_NE(recorder, nullptr);
  server = ListenWithFfmpeg(rtspPort, second);
  ASSERT_NE(server, nullptr);
  ExpectDecodedPictures(*server, second);
  // The same process has to live through both restarts; one that had ended could not have made the
  // second push.
  EXPECT_TRUE(bridge->Running()) << bridge->Err();
  EXPECT_EQ(bridge->Terminate(), 0);
  const std::string log = bridge->Err();
  EXPECT_NE(log.find("pushing 176x144 MPEG-4 to rtsp://127.0.0.1:"), std::string::npos) << log;
  EXPECT_NE(log.find("lost the recorder, connecting again"), std::string::npos) << log;
  std::remove(first.c_str());
  std::remove(second.c_str());
}

TEST(BridgeProgram, APushOfACameraTheRecorderMasksEndsWithoutSendingIt) {
  sim::SyntheticCameraOptions camera;
  camera.maskBlock = true;
  camera.masks = {{10, 10, 60, 40}};
  auto recorder = StartRecorder(sim::Generation::kPlain, 0, camera);
  ASSERT_NE(recorder, nullptr);
  const uint16_t rtspPort = bridge_test::FreeLoopbackPort();
  const std::string pictures = TempPath("masked.grey");
  // A server is listening, so a missing push cannot be put down to having nowhere to send it.
  auto server = ListenWithFfmpeg(rtspPort, pictures);
  ASSERT_NE(server, nullptr);
  auto bridge = ChildProcess::Spawn(
      {TAVIX_BRIDGE, "--recorder", Recorder(*recorder), "--user", "admin", "--publish",
       "rtsp://127.0.0.1:" + std::to_string(rtspPort) + "/camera", "--camera", "1"},
      {"TAVIX_PASSWORD=1234"});
  ASSERT_NE(bridge, nullptr);
  // The bridge must end by itself here; the test sends it no signal.
  EXPECT_EQ(bridge->Wait(30000), 1);
  EXPECT_NE(bridge->Err().find("tavix-bridge: the recorder masks parts of camera 1's picture, "
                               "which only decoding can black out: the push ends\n"),
            std::string::npos)
      << bridge->Err();
  EXPECT_EQ(bridge->Err().find("pushing 176x144"), std::string::npos) << "nothing was pushed";
  // This ffmpeg received no push and would go on waiting, so the test ends it.
  server->Terminate();
  std::remove(pictures.c_str());
}

INSTANTIATE_TEST_SUITE_P(Generations, BridgePush,
                         testing::Values(sim::Generation::kPlain, sim::Generation::kTagged),
                         [](const auto& info) {
                           return info.param == sim::Generation::kPlain ? "Plain" : "Tagged";
                         });

}  // namespace
