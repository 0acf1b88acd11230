// tavixctl snapshot and watch against the simulated recorder with its synthetic camera.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/camera/test_pattern.h"
#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using Result = testing_support::CommandResult;

// Runs tavixctl with both outputs in `out`, as the user sees them.
Result RunTavixctl(const std::string& arguments) {
  Result r = testing_support::RunCommand("TAVIX_PASSWORD=1234 " TAVIXCTL " " + arguments);
  r.out += r.err;
  return r;
}

std::unique_ptr<sim::Recorder> Start(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  return sim::Recorder::Start(config, sim::MakeSyntheticCamera());
}

std::string Target(const sim::Recorder& recorder) {
  return "--host 127.0.0.1 --port " + std::to_string(recorder.Port()) + " --user admin";
}

// Decodes a JPEG file to top-down BGR; empty when it is not one.
std::vector<uint8_t> DecodeJpeg(const std::string& path, int* width, int* height) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  tjhandle handle = tjInitDecompress();
  int subsampling = 0, colours = 0;
  std::vector<uint8_t> pixels;
  if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), width, height, &subsampling,
                          &colours) == 0) {
    pixels.resize(static_cast<size_t>(*width) * *height * 3);
    if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), *width, 0, *height,
                      TJPF_BGR, 0) != 0) {
      pixels.clear();
    }
  }
  tjDestroy(handle);
  return pixels;
}

TEST(TavixctlPictures, SnapshotOfBothGenerationsIsAnUprightPictureOfTheCamera) {
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    SCOPED_TRACE(generation == sim::Generation::kPlain ? "plain" : "tagged");
    auto recorder = Start(generation);
    const std::string file = std::filesystem::temp_directory_path() /
                             ("tavix-snap-" + std::to_string(::getpid()) + ".jpg");
    Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o " + file + " --camera 2");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int width = 0, height = 0;
    std::vector<uint8_t> pixels = DecodeJpeg(file, &width, &height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(width, 176);
    EXPECT_EQ(height, 144);
    // The pattern's colour bars: the top rows are not black, and the picture is not flat.
    long sum = 0;
    for (uint8_t v : pixels) sum += v;
    EXPECT_GT(sum / static_cast<long>(pixels.size()), 40) << "a real picture, not a black one";
    std::filesystem::remove(file);
  }
}

// --json names the file as a JSON string, whatever characters the name holds.
TEST(TavixctlPictures, SnapshotJsonEscapesTheFileName) {
  auto recorder = Start(sim::Generation::kPlain);
  const std::string file = std::filesystem::temp_directory_path() /
                           ("tavix \"snap\" \\ " + std::to_string(::getpid()) + ".jpg");
  Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o '" + file + "' --json");
  ASSERT_EQ(r.exitCode, 0) << r.out;
  std::string escaped;
  for (char c : file) {
    if (c == '"' || c == '\\') escaped += '\\';
    escaped += c;
  }
  EXPECT_NE(r.out.find("{\"file\":\"" + escaped + "\",\"bytes\":"), std::string::npos) << r.out;
  EXPECT_TRUE(std::filesystem::exists(file));
  std::filesystem::remove(file);
}

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double squares = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - static_cast<double>(b[i]);
    squares += d * d;
  }
  const double mse = squares / static_cast<double>(a.size());
  return mse == 0 ? 99.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// The tagged 176 x 144 format shows every second row twice: memory row 2k + 1 of the bottom-up
// bitmap repeats row 2k. `pixels` is top-down here.
void DoubleLinesAsFormat21(std::vector<uint8_t>& pixels, int width, int height) {
  const size_t row = static_cast<size_t>(width) * 3;
  for (int k = 0; k < height / 2; ++k) {
    const int from = height - 1 - 2 * k, to = height - 2 - 2 * k;
    std::copy_n(pixels.begin() + static_cast<ptrdiff_t>(from * row), row,
                pixels.begin() + static_cast<ptrdiff_t>(to * row));
  }
}

// The snapshot against the picture the simulated camera drew before encoding it: the frame
// it came from is not known, so the best of the first frames counts. MPEG-4 at the camera's
// quantiser and a JPEG of quality 100 keep it near 28 dB (the colour bars' edges lose most, to
// the halved colour resolution of both); a picture turned over, in the wrong colour order,
// shifted or of another moment falls far below.
TEST(TavixctlPictures, SnapshotMatchesTheCamerasSourcePicture) {
  constexpr std::time_t kNoon = 12 * 3600;  // a clock that stands still keeps the source fixed
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    SCOPED_TRACE(generation == sim::Generation::kPlain ? "plain" : "tagged");
    sim::RecorderConfig config;
    config.generation = generation;
    sim::SyntheticCameraOptions options;
    options.clock = [] { return kNoon; };
    auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera(options));
    const std::string file = std::filesystem::temp_directory_path() /
                             ("tavix-psnr-" + std::to_string(::getpid()) + ".jpg");
    Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o " + file + " --camera 2");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    int width = 0, height = 0;
    const std::vector<uint8_t> snapshot = DecodeJpeg(file, &width, &height);
    std::filesystem::remove(file);
    ASSERT_EQ(snapshot.size(), 176u * 144u * 3u);

    std::tm parts{};
    localtime_r(&kNoon, &parts);
    char clock[16];
    std::snprintf(clock, sizeof clock, "%02d:%02d:%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    std::vector<uint8_t> source(snapshot.size());
    double best = 0;
    double worst = 99;
    for (uint32_t frame = 0; frame < 400; ++frame) {
      sim::DrawTestPattern(source.data(), 176, 144, 1, frame, clock);  // entry 2 is camera index 1
      if (generation == sim::Generation::kTagged) DoubleLinesAsFormat21(source, 176, 144);
      const double psnr = Psnr(snapshot, source);
      best = std::max(best, psnr);
      worst = std::min(worst, psnr);
    }
    EXPECT_GT(best, 26.0);
    EXPECT_LT(worst, best - 6.0) << "the frames differ enough to tell them apart";
    std::printf("snapshot PSNR %.1f dB (other frames down to %.1f dB)\n", best, worst);
  }
}

TEST(TavixctlPictures, WatchCountsDecodedPictures) {
  auto recorder = Start(sim::Generation::kTagged);
  Result r = RunTavixctl("watch " + Target(*recorder) + " --frames 10 --json");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("{\"pictures\":10,"), std::string::npos) << r.out;
}

TEST(TavixctlPictures, ALostConnectionEndsWatchWithExitCode1) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.faults.push_back(
      {sim::FaultAction::kDisconnect, sim::FaultTrigger::kInStream, sim::Connection::kMain, 20});
  auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
  Result r = RunTavixctl("watch " + Target(*recorder) + " --frames 1000");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("Disconnected"), std::string::npos) << r.out;
}

TEST(TavixctlPictures, UsageErrorsAndViewsNotOffered) {
  auto recorder = Start(sim::Generation::kTagged);
  EXPECT_EQ(RunTavixctl("snapshot " + Target(*recorder)).exitCode, 2) << "-o is required";
  EXPECT_EQ(RunTavixctl("snapshot " + Target(*recorder) + " -o x.jpg --camera 1 --view 4").exitCode,
            2);
  // The tagged protocol offers no split views.
  Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o x.jpg --view 9");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_EQ(RunTavixctl("watch " + Target(*recorder)).exitCode, 2) << "--frames is required";
}

}  // namespace
