// The live road against the simulator process, and the decoder alone.
#include "road_run.h"

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "bench/support/cpu_pinning.h"
#include "liveview/presentation/live_view_core.h"
#include "liveview/session/view_commands.h"
#include "media/decode/stream_decoder.h"
#include "platform/window/headless_window.h"
#include "ptz/control_channel.h"
#include "sim/camera/synthetic_camera.h"
#include "simulator_process.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSimulatorStart = std::chrono::seconds(20);
constexpr auto kFirstPicture = std::chrono::seconds(20);
constexpr auto kSizeChange = std::chrono::seconds(10);

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

// Why the live view closed: its close text and the messages it showed, by resource id.
std::string ClosedWhy(const liveview::LiveViewCore& core) {
  std::string text = "the live view closed (close text " + std::to_string(core.CloseText());
  const std::vector<uint32_t> messages = core.Messages();
  if (!messages.empty()) {
    text += "; messages";
    for (uint32_t id : messages) text += " " + std::to_string(id);
  }
  return text + ")";
}

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Runs the window's loop until `done` or the deadline; false at the deadline or when the live
// view closed (then `why` says which).
template <typename Done>
bool RunUntil(platform::HeadlessWindow& window, liveview::LiveViewCore& core, Clock::duration limit,
              const char* what, Done done, std::string* why) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (core.Closed()) {
      *why = ClosedWhy(core) + " while waiting for " + what;
      return false;
    }
    if (Clock::now() >= deadline) {
      *why = std::string("no ") + what + " within " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + " s";
      return false;
    }
    window.RunFor(1);
  }
  return true;
}

}  // namespace

std::optional<RoadRun> MeasureRoad(const RoadCase& c, const RoadCpus& cpus, double seconds,
                                   std::string* why) {
  std::optional<SimulatorProcess> sim = SimulatorProcess::Start(
      TAVIX_SIM,
      {"--generation", c.generation, "--fps", std::to_string(c.fps), "--media-format",
       std::to_string(c.format), "--nagle", c.nagle ? "on" : "off"},
      kSimulatorStart, cpus.simulator, why);
  if (!sim) return std::nullopt;

  // "screen" paints into a window of a desktop's size, so that the stretch is a real one.
  const bool screen = c.to == Destination::kScreen;
  platform::HeadlessWindow window(screen ? platform::Size{1000, 700} : platform::Size{0, 0});
  const std::string port = std::to_string(sim->Port());
  liveview::LiveViewCore core(
      window, {u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin", u"1234"}, {},
      ptz::MakeControlChannelFactory());
  struct TearDown {
    liveview::LiveViewCore& core;
    ~TearDown() { core.TearDown(); }
  } tearDown{core};
  if (!core.Start()) {
    *why = "the live view did not start";
    return std::nullopt;
  }
  liveview::Presenter& p = core.Presentation();
  // As tavixctl watch has it.
  p.SetPicturesUnseen(c.to == Destination::kWatch);
  RoadRun r;
  const auto start = Clock::now();
  const auto decodedOne = [&] { return p.PicturesDecoded() > 0; };
  if (!RunUntil(window, core, kFirstPicture, "first picture", decodedOne, why)) {
    return std::nullopt;
  }
  r.connectToFirstMs = MsSince(start);
  if (c.large && c.generation == "plain") {
    if (!live::HandedOver(
            liveview::QueuePictureSize(core.Session(), liveview::PictureSize::k320x240))) {
      *why = "the 320x240 request was not sent";
      return std::nullopt;
    }
    const uint32_t before = p.PicturesDecoded();
    const auto settled = [&] {
      return p.PicturesDecoded() >= before + 5 && p.PictureCopy().width == 320;
    };
    if (!RunUntil(window, core, kSizeChange, "320x240 pictures", settled, why)) {
      return std::nullopt;
    }
  }
  const uint32_t pictures0 = p.PicturesDecoded();
  const uint32_t made0 = p.PicturesMade();
  const uint32_t shown0 = p.PicturesShown();
  const uint32_t stretches0 = window.LockScreen().Image().stretchCount;
  const uint64_t decode0 = p.DecodeMicroseconds();
  const double cpu0 = ProcessCpuSeconds();
  const auto t0 = Clock::now();
  const auto end =
      t0 + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  // The loop sleeps as tavixctl watch's does, a quarter of a second at a time, woken earlier
  // only by what the live view posts and its timers: the benchmark's own waking is no part of
  // the road.
  for (auto now = Clock::now(); now < end && !core.Closed(); now = Clock::now()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - now).count();
    window.RunFor(static_cast<uint32_t>(std::clamp<int64_t>(left, 1, 250)));
  }
  const double cpu = ProcessCpuSeconds() - cpu0;
  const double wall = MsSince(t0) / 1000;
  r.pictures = p.PicturesDecoded() - pictures0;
  const uint32_t made = p.PicturesMade() - made0;
  const uint32_t shown = p.PicturesShown() - shown0;
  const uint32_t stretches = window.LockScreen().Image().stretchCount - stretches0;
  if (core.Closed()) {
    *why = ClosedWhy(core) + " while measuring";
    return std::nullopt;
  }
  if (!sim->Running()) {
    *why = "the simulator ended while measuring";
    return std::nullopt;
  }
  if (r.pictures == 0) {
    *why = "no picture was decoded while measuring";
    return std::nullopt;
  }
  // Each destination is checked for doing what it says: a figure for pictures that were not
  // made or not painted would not be the figure of that road. (A picture decoded while the
  // measuring ended may still be on its way to the window.)
  const uint32_t expectedMade = c.to == Destination::kWatch ? 0 : r.pictures;
  if (made + 2 < expectedMade || made > expectedMade + 2) {
    *why = std::to_string(made) + " of " + std::to_string(r.pictures) +
           " pictures were made into pixels";
    return std::nullopt;
  }
  if (screen && (stretches + 2 < shown || shown + 2 < r.pictures)) {
    *why = std::to_string(stretches) + " stretches into the window for " + std::to_string(shown) +
           " pictures shown of " + std::to_string(r.pictures);
    return std::nullopt;
  }
  r.picturesPerSecond = r.pictures / wall;
  r.cpuMsPerPicture = cpu * 1000 / r.pictures;
  r.roadDecodeMsPerPicture = (p.DecodeMicroseconds() - decode0) / 1000.0 / r.pictures;
  return r;
}

std::vector<std::vector<uint8_t>> CasePayloads(const RoadCase& c) {
  // The simulator's own camera with its default settings, as tavix-recorder-sim makes it.
  std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
  camera->StartStream(0, c.width, c.height);
  std::vector<std::vector<uint8_t>> payloads;
  for (int i = 0; i < 50; ++i) payloads.push_back(camera->NextFrame(0, c.width, c.height));
  return payloads;
}

std::optional<double> DecoderAloneMs(std::vector<std::vector<uint8_t>>& payloads, const RoadCase& c,
                                     int pinTo, const RoadCpus& cpus, double seconds,
                                     std::string* why, int pace) {
  if (pinTo >= 0 && !PinCallingThread(pinTo)) {
    *why = "cannot pin the decoder to processor " + std::to_string(pinTo);
    return std::nullopt;
  }
  struct Unpin {
    const RoadCpus& cpus;
    ~Unpin() {
      if (!cpus.client.empty()) AllowCallingThread(cpus.client);
    }
  } unpin{cpus};
  media::StreamDecoder decoder;  // the client's default key and mask, as the road's
  if (decoder.Begin(c.width, c.height) != 0) {
    *why = "StreamDecoder did not begin";
    return std::nullopt;
  }
  // Room around the picture as the presenter's decode buffer has.
  std::vector<uint8_t> out(static_cast<size_t>(c.width + 128) * (c.height + 128) * 3);
  uint64_t pictures = 0;
  const double cpu0 = ThreadCpuSeconds();
  const auto start = Clock::now();
  const auto end =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  double cpu = 0;
  bool more = true;
  while (more) {
    for (std::vector<uint8_t>& payload : payloads) {
      if (pace > 0)
        std::this_thread::sleep_until(start + pictures * std::chrono::seconds(1) / pace);
      if (decoder.Decode(payload.data(), payload.size(), out.data(), out.size()) != 0) {
        *why = "StreamDecoder refused picture " + std::to_string(pictures % payloads.size());
        return std::nullopt;
      }
      ++pictures;
      if (pace > 0 && Clock::now() >= end) break;
    }
    cpu = ThreadCpuSeconds() - cpu0;
    more = pace > 0 ? Clock::now() < end : cpu < seconds;
  }
  return cpu * 1000 / static_cast<double>(pictures);
}

}  // namespace bench
