// The bridge serving MJPEG beside ffmpeg transcoding the same MPEG-4 to MJPEG: 4 cameras of
// the recorder simulator, 4 viewers each.
//
// The bridge side: tavix-bridge, a program of its own, with 16 viewers (threads of this
// program) reading multipart MJPEG over loopback as fast as they can; its processor time and
// memory are read from /proc over the measured time, after its sessions have started. Each
// camera picture is decoded once and encoded once, whatever the number of its viewers.
//
// The ffmpeg side: each camera's MPEG-4, recorded from the same simulator beforehand with
// tavixctl record (as the recorder coded it, not decoded), is read by an ffmpeg of its own at
// the recorder's rate (-re), decoded, turned over and encoded as MJPEG once, and the encoding
// teed to 4 outputs standing for the 4 viewers (one file, kept for its bytes and quality,
// and three /dev/null: ffmpeg writes into no socket). Its processor time is that of the whole
// run, start-up included (wait4), and its memory is sampled from /proc while all four run.
//
// Both run on the same processors, the later half of those allowed, in turn; the simulator,
// the viewers and this program on the earlier half. The sides take turns over interleaved
// rounds; the figures are medians with the lowest and highest round.
//
// The JPEG settings differ in kind (the bridge's encoder takes a quality of 1-100, ffmpeg's a
// quantiser scale), so both are given, with each side's bytes per picture and the PSNR of
// the first camera's pictures against ffmpeg's decoding of its MPEG-4.
//
// usage: bridge_bench [plain|tagged [SECONDS [ROUNDS]]]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/bridge/bridge_side.h"
#include "bench/bridge/ffmpeg_side.h"
#include "bench/bridge/mjpeg_quality.h"
#include "bench/support/child_process.h"
#include "bench/support/cpu_pinning.h"
#include "bench/support/picture_quality.h"
#include "bench/support/rounds.h"
#include "bench/support/scratch_folder.h"
#include "tests/bridge/child_process.h"

namespace {

using bridge_test::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr int kCameras = 4;
constexpr int kViewersPerCamera = 4;
constexpr int kWidth = 176;  // what the bridge asks plain recorders for; tagged ones send it
constexpr int kHeight = 144;
constexpr int kJpegQuality = 90;  // the bridge's default
// ffmpeg's quantiser scale nearest the bridge's quality 90: on the simulator's pictures, 2 (the
// finest ffmpeg gives without a lower -qmin) still comes out a little below it in luma PSNR,
// and every coarser scale further below.
constexpr int kFfmpegQscale = 2;

int Fail(const std::string& why) {
  std::fprintf(stderr, "bridge_bench: %s\n", why.c_str());
  return 1;
}

// Each camera's MPEG-4 for `seconds`, recorded at once from the simulator by tavixctl.
bool RecordCameras(uint16_t simPort, int seconds, const std::vector<std::string>& files,
                   const std::string& scratch, std::string* why) {
  std::vector<bench::Child> recorders;
  for (size_t c = 0; c < files.size(); ++c) {
    bench::ChildOptions o;
    o.argv = {TAVIXCTL,     "record",
              "--host",     "127.0.0.1",
              "--port",     std::to_string(simPort),
              "--user",     "admin",
              "--camera",   std::to_string(c + 1),
              "--duration", std::to_string(seconds),
              "--force",    "-o",
              files[c]};
    o.setEnvironment = {"TAVIX_PASSWORD=1234"};
    o.stdoutPath = "/dev/null";
    o.stderrPath = scratch + "/record" + std::to_string(c + 1) + ".err";
    std::optional<bench::Child> child = bench::Child::Start(o, why);
    if (!child) return false;
    recorders.push_back(std::move(*child));
  }
  for (size_t c = 0; c < recorders.size(); ++c) {
    const std::optional<bench::ChildEnd> end =
        recorders[c].Wait(std::chrono::seconds(seconds + 30), why);
    if (!end) return false;
    if (!end->Succeeded()) {
      *why =
          "tavixctl record --camera " + std::to_string(c + 1) + " ended with " + end->StatusText();
      return false;
    }
  }
  return true;
}

struct Row {
  const char* name;
  std::function<double(const bench::ServingFigures&)> value;
  const char* format;  // for one figure
};

std::string Cell(const std::vector<bench::ServingFigures>& runs, const Row& row) {
  std::vector<double> values;
  for (const bench::ServingFigures& f : runs) values.push_back(row.value(f));
  const bench::Spread s = *bench::Summarise(values);
  char median[32], low[32], high[32], text[112];
  std::snprintf(median, sizeof median, row.format, s.median);
  std::snprintf(low, sizeof low, row.format, s.low);
  std::snprintf(high, sizeof high, row.format, s.high);
  std::snprintf(text, sizeof text, "%s (%s-%s)", median, low, high);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generation = argc > 1 ? argv[1] : "plain";
  const int seconds = argc > 2 ? std::clamp(std::atoi(argv[2]), 3, 600) : 10;
  const int rounds = argc > 3 ? std::clamp(std::atoi(argv[3]), 1, 50) : 5;
  if (generation != "plain" && generation != "tagged") {
    std::fprintf(stderr, "usage: bridge_bench [plain|tagged [SECONDS [ROUNDS]]]\n");
    return 2;
  }
  if (bench::FindProgram("ffmpeg").empty())
    return Fail("ffmpeg is not installed: nothing to compare with");
  const std::vector<int> cpus = bench::AllowedCpus();
  if (cpus.empty()) return Fail("cannot read the processors it may use");
  // The later half measures; with one processor both halves are that one.
  const size_t half = cpus.size() / 2;
  const std::vector<int> support(cpus.begin(),
                                 cpus.begin() + static_cast<long>(std::max<size_t>(half, 1)));
  const std::vector<int> measured(cpus.begin() + static_cast<long>(half), cpus.end());
  if (!bench::AllowCallingThread(support))
    return Fail("cannot pin to " + bench::CpuListText(support));
  const bench::ScratchFolder scratch("tavix_bridge_bench_");
  if (scratch.Path().empty()) return Fail("cannot make a temporary folder");

  auto sim = ChildProcess::Spawn({TAVIX_SIM, "--generation", generation, "--cameras",
                                  std::to_string(kCameras), "--fps", "25", "--port-file",
                                  scratch.Path() + "/sim.port"});
  const uint16_t simPort = sim ? bridge_test::PortFromFile(*sim, scratch.Path() + "/sim.port") : 0;
  if (simPort == 0) return Fail("the simulator did not start");

  std::vector<std::string> inputs, outputs;
  for (int c = 1; c <= kCameras; ++c) {
    inputs.push_back(scratch.Path() + "/camera" + std::to_string(c) + ".mkv");
    outputs.push_back(scratch.Path() + "/camera" + std::to_string(c) + ".mjpeg");
  }
  std::string why;
  if (!RecordCameras(simPort, seconds, inputs, scratch.Path(), &why)) {
    return Fail("cannot record the cameras' MPEG-4: " + why);
  }

  bench::BridgeRun bridgeRun;
  bridgeRun.program = TAVIX_BRIDGE;
  bridgeRun.recorderPort = simPort;
  bridgeRun.cameras = kCameras;
  bridgeRun.viewersPerCamera = kViewersPerCamera;
  bridgeRun.seconds = seconds;
  bridgeRun.jpegQuality = kJpegQuality;
  bridgeRun.measuredCpus = measured;
  bridgeRun.supportCpus = support;
  bridgeRun.scratch = scratch.Path();
  bench::FfmpegRun ffmpegRun;
  ffmpegRun.inputs = inputs;
  ffmpegRun.outputs = outputs;
  ffmpegRun.viewersPerCamera = kViewersPerCamera;
  ffmpegRun.qscale = kFfmpegQscale;
  ffmpegRun.measuredCpus = measured;
  ffmpegRun.supportCpus = support;
  ffmpegRun.timeoutSeconds = seconds + 60.0;
  ffmpegRun.scratch = scratch.Path();

  std::vector<bench::ServingFigures> bridgeRuns, ffmpegRuns;
  bench::StalledFigures stalled;
  int bridgeRound = 0;
  const std::vector<bench::Side> sides = {
      [&](std::string* why) -> std::optional<double> {
        bridgeRun.checkStalled = ++bridgeRound == rounds;
        const auto f = bench::ServeWithBridge(bridgeRun, &stalled, why);
        if (!f) return std::nullopt;
        bridgeRuns.push_back(*f);
        return f->cpuMsPerPicture;
      },
      [&](std::string* why) -> std::optional<double> {
        const auto f = bench::TranscodeWithFfmpeg(ffmpegRun, why);
        if (!f) return std::nullopt;
        ffmpegRuns.push_back(*f);
        return f->cpuMsPerPicture;
      },
  };
  const bench::RoundsResult result = bench::RunInterleaved(rounds, sides);
  sim->Terminate();
  if (!result.failure.empty()) return Fail(result.failure);
  bench::QualityFigures quality;
  if (!bench::CompareQuality(inputs[0], outputs[0], kWidth, kHeight, kJpegQuality, scratch.Path(),
                             &quality, &why)) {
    return Fail("cannot compare the pictures: " + why);
  }

  std::vector<std::string> ffmpegWords = bench::FfmpegArguments(ffmpegRun, 0);
  std::string ffmpegLine = "ffmpeg";
  for (const std::string& w : ffmpegWords) ffmpegLine += " " + w;
  std::printf("bridge_bench: %s recorder, %d cameras x %d viewers, %dx%d MPEG-4 at 25 pictures/s\n",
              generation.c_str(), kCameras, kViewersPerCamera, kWidth, kHeight);
  std::printf(
      "  measured side on processors %s, one side at a time; simulator and viewers on %s%s\n",
      bench::CpuListText(measured).c_str(), bench::CpuListText(support).c_str(),
      measured == support ? " (one processor: shared)" : "");
  std::printf("  bridge: tavix-bridge --jpeg-quality %d, 16 HTTP viewers over loopback\n",
              kJpegQuality);
  std::printf("  ffmpeg: one per camera, 1 encoding teed to 4 outputs:\n    %s\n",
              ffmpegLine.c_str());
  std::printf("  %d s per run, medians (lowest-highest) of %d interleaved rounds\n", seconds,
              rounds);
  const Row rows[] = {
      {"CPU per camera picture, ms", [](const auto& f) { return f.cpuMsPerPicture; }, "%.3f"},
      {"CPU per delivered picture, ms", [](const auto& f) { return f.cpuMsPerDelivered; }, "%.3f"},
      {"CPU, % of one processor", [](const auto& f) { return f.cpuPercent; }, "%.1f"},
      {"pictures/s per viewer", [](const auto& f) { return f.perViewerPerSecond; }, "%.1f"},
      {"slowest viewer, pictures/s", [](const auto& f) { return f.slowestViewerPerSecond; },
       "%.1f"},
      {"bytes per picture", [](const auto& f) { return f.bytesPerPicture; }, "%.0f"},
      {"resident, kB (sum)", [](const auto& f) { return f.residentKb; }, "%.0f"},
      {"PSS, kB (sum)", [](const auto& f) { return f.proportionalKb; }, "%.0f"},
      {"peak resident, kB (sum)", [](const auto& f) { return f.peakKb; }, "%.0f"},
  };
  std::printf("  %-30s %-30s %-30s\n", "", "tavix-bridge", "ffmpeg -c:v mjpeg");
  for (const Row& row : rows) {
    std::printf("  %-30s %-30s %-30s\n", row.name, Cell(bridgeRuns, row).c_str(),
                Cell(ffmpegRuns, row).c_str());
  }
  std::printf("  ffmpeg's CPU per picture over the bridge's: %s\n",
              bench::RatioText(*bench::Summarise(bench::RatiosAgainst(result, 1, 0))).c_str());
  std::printf(
      "  PSNR of camera 1's %ld pictures against ffmpeg's decoding of its MPEG-4, blue-green-red "
      "/ luma:\n",
      quality.pictures);
  std::printf("    bridge's encoder, quality %d   %s / %s (%.0f bytes per picture)\n", kJpegQuality,
              bench::PsnrText(quality.bridgePsnr).c_str(),
              bench::PsnrText(quality.bridgeLumaPsnr).c_str(), quality.bridgeBytesPerPicture);
  std::printf("    ffmpeg -q:v %d                  %s / %s\n", kFfmpegQscale,
              bench::PsnrText(quality.ffmpegPsnr).c_str(),
              bench::PsnrText(quality.ffmpegLumaPsnr).c_str());
  std::printf(
      "  bridge memory, + 16 stalled viewers 3 s / 9 s: %ld kB / %ld kB resident (no viewer yet: "
      "%ld kB)\n",
      stalled.after3Kb, stalled.after9Kb, stalled.beforeViewersKb);
  return 0;
}
