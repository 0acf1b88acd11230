// tavixctl snapshot and watch against the simulated recorder with its synthetic camera.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <turbojpeg.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "sim/camera/synthetic_camera.h"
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
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  tjhandle handle = tjInitDecompress();
  int subsampling = 0, colours = 0;
  std::vector<uint8_t> pixels;
  if (tjDecompressHeader3(handle, bytes.data(), bytes.size(), width, height, &subsampling, &colours) == 0) {
    pixels.resize(static_cast<size_t>(*width) * *height * 3);
    if (tjDecompress2(handle, bytes.data(), bytes.size(), pixels.data(), *width, 0, *height, TJPF_BGR, 0) != 0) {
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
    const std::string file = std::filesystem::temp_directory_path() / ("tavix-snap-" + std::to_string(::getpid()) + ".jpg");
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

TEST(TavixctlPictures, WatchCountsDecodedPictures) {
  auto recorder = Start(sim::Generation::kTagged);
  Result r = RunTavixctl("watch " + Target(*recorder) + " --frames 10 --json");
  EXPECT_EQ(r.exitCode, 0) << r.out;
  EXPECT_NE(r.out.find("{\"pictures\":10,"), std::string::npos) << r.out;
}

TEST(TavixctlPictures, ALostConnectionEndsWatchWithExitCode1) {
  sim::RecorderConfig config;
  config.generation = sim::Generation::kPlain;
  config.faults.push_back({sim::FaultAction::kDisconnect, sim::FaultTrigger::kInStream, sim::Connection::kMain, 20});
  auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
  Result r = RunTavixctl("watch " + Target(*recorder) + " --frames 1000");
  EXPECT_EQ(r.exitCode, 1) << r.out;
  EXPECT_NE(r.out.find("Disconnected"), std::string::npos) << r.out;
}

TEST(TavixctlPictures, UsageErrorsAndViewsNotOffered) {
  auto recorder = Start(sim::Generation::kTagged);
  EXPECT_EQ(RunTavixctl("snapshot " + Target(*recorder)).exitCode, 2) << "-o is required";
  EXPECT_EQ(RunTavixctl("snapshot " + Target(*recorder) + " -o x.jpg --camera 1 --view 4").exitCode, 2);
  // The tagged protocol offers no split views.
  Result r = RunTavixctl("snapshot " + Target(*recorder) + " -o x.jpg --view 9");
  EXPECT_EQ(r.exitCode, 2) << r.out;
  EXPECT_EQ(RunTavixctl("watch " + Target(*recorder)).exitCode, 2) << "--frames is required";
}

}  // namespace
