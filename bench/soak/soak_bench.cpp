// A long live session: the 16-channel split view of a plain recorder (the simulator, as its own
// process, sending 25 frames a second) watched for minutes, with a command every few seconds
// as a user gives them (camera and split-view switches, the camera status view on and off).
// Each second the resident set and the thread count of this process are read from
// /proc/self/status; a line is printed every --interval seconds and a summary at the end: the
// first, largest and last sample, and how the picture rate held.
//
// The program ends with a failure status, and prints why, when it could not measure: no
// /proc, a simulator that did not start or ended, a live view that did not connect or closed,
// or an interval in which no picture was decoded while pictures were being sent.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "bench/live/simulator_process.h"
#include "liveview/presentation/live_view_core.h"
#include "liveview/session/view_commands.h"
#include "platform/window/headless_window.h"
#include "process_sample.h"
#include "ptz/control_channel.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kSimulatorStart = std::chrono::seconds(20);
constexpr auto kConnect = std::chrono::seconds(30);

constexpr const char* kHelp =
    "Usage: soak_bench [--minutes M | --seconds S] [--interval S] [--command-every S]\n"
    "\n"
    "Watches the 16-channel split view of the recorder simulator (plain protocol, 16 cameras,\n"
    "25 frames a second) for M minutes (default 10), switching cameras and split views and the\n"
    "camera status view every few seconds, and prints this process's resident set and thread\n"
    "count every S seconds (default 10) with a summary at the end.\n";

struct Options {
  double seconds = 600;
  int interval = 10;
  int commandEvery = 3;
};

bool ParsePositive(const char* text, double* value) {
  char* end = nullptr;
  const double parsed = std::strtod(text, &end);
  if (end == text || *end != '\0' || !(parsed > 0) || parsed > 7 * 24 * 3600) return false;
  *value = parsed;
  return true;
}

// 0: run; 1: usage error; 2: help printed.
int ParseOptions(int argc, char** argv, Options* options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--help" || option == "-h") {
      std::fputs(kHelp, stdout);
      return 2;
    }
    double value = 0;
    if (i + 1 >= argc || !ParsePositive(argv[i + 1], &value)) {
      std::fprintf(stderr, "soak_bench: %s needs a positive number\n%s", argv[i], kHelp);
      return 1;
    }
    ++i;
    if (option == "--minutes") {
      options->seconds = value * 60;
    } else if (option == "--seconds") {
      options->seconds = value;
    } else if (option == "--interval" && value >= 1) {
      options->interval = static_cast<int>(value);
    } else if (option == "--command-every" && value >= 1) {
      options->commandEvery = static_cast<int>(value);
    } else {
      std::fprintf(stderr, "soak_bench: unknown argument %s\n%s", argv[i - 1], kHelp);
      return 1;
    }
  }
  return 0;
}

// What the user does next, in turn: one step every --command-every seconds.
enum class Step {
  kCamera1,
  kStatusOn,
  kStatusOff,
  kSplit4,
  kCamera5,
  kSplit9,
  kCamera16,
  kSplit16
};
constexpr Step kCycle[] = {Step::kCamera1, Step::kStatusOn, Step::kStatusOff, Step::kSplit4,
                           Step::kCamera5, Step::kSplit9,   Step::kCamera16,  Step::kSplit16};

struct Counts {
  int commands = 0;
  int refused = 0;  // not handed over to the network thread
};

// Chooses camera box entry `entry` as a click in the box does.
void Choose(liveview::LiveViewCore& core, int entry, Counts* counts) {
  liveview::LiveViewLogic& logic = core.Logic();
  ++counts->commands;
  if (entry < 0 || entry >= static_cast<int>(logic.Box().entries.size())) {
    ++counts->refused;
    return;
  }
  logic.Box().selection = entry;
  logic.ApplyCameraSelection();
  core.RefreshViewFacts();
}

void RunStep(Step step, liveview::LiveViewCore& core, Counts* counts) {
  const int cameras = core.Logic().Box().cameraCount;
  switch (step) {
    case Step::kCamera1:
      return Choose(core, 0, counts);
    case Step::kCamera5:
      return Choose(core, 4, counts);
    case Step::kCamera16:
      return Choose(core, 15, counts);
    case Step::kSplit4:
      return Choose(core, cameras, counts);
    case Step::kSplit9:
      return Choose(core, cameras + 1, counts);
    case Step::kSplit16:
      return Choose(core, cameras + 2, counts);
    case Step::kStatusOn:
    case Step::kStatusOff:
      ++counts->commands;
      if (liveview::ToggleCameraStatusView(core.Session()) != live::CommandHandOff::kTaken) {
        ++counts->refused;
      }
      return;
  }
}

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

int Fail(const std::string& why) {
  std::fprintf(stderr, "soak_bench: %s\n", why.c_str());
  return 1;
}

// What the watch measured.
struct Watched {
  bench::SampleSeries samples;
  Counts counts;
  double seconds = 0;
  uint32_t pictures = 0;
  double lowestRate = -1;  // pictures per second of the slowest printed line
  size_t messages = 0;     // message boxes the live view asked for
};

// Runs the live view until its first picture; false, with `why` set, when it does not come.
bool WaitForFirstPicture(platform::HeadlessWindow& window, liveview::LiveViewCore& core,
                         std::string* why) {
  const auto deadline = Clock::now() + kConnect;
  while (!core.Connected() || core.Presentation().PicturesDecoded() == 0) {
    if (core.Closed()) {
      *why = "the live view closed while connecting";
      return false;
    }
    if (Clock::now() >= deadline) {
      *why = "no picture within 30 s of the connect";
      return false;
    }
    window.RunFor(5);
  }
  return true;
}

// Watches for the whole run: a sample each second, a command every few seconds, a line every
// interval. False, with `why` set, when it could not go on measuring.
bool Watch(const Options& options, platform::HeadlessWindow& window, liveview::LiveViewCore& core,
           bench::SimulatorProcess& sim, Watched* out, std::string* why) {
  liveview::Presenter& presenter = core.Presentation();
  const auto start = Clock::now();
  const auto end = start + std::chrono::duration_cast<Clock::duration>(
                               std::chrono::duration<double>(options.seconds));
  auto next_sample = start;
  auto next_command = start + std::chrono::seconds(options.commandEvery);
  size_t step = 0;
  int second = 0;
  const uint32_t pictures_at_start = presenter.PicturesDecoded();
  uint32_t pictures_at_line = pictures_at_start;
  bool status_view_in_interval = false;
  const size_t messages_at_start = core.Messages().size();

  while (Clock::now() < end) {
    if (core.Closed() || !sim.Running()) {
      *why = std::string(core.Closed() ? "the live view closed" : "the simulator ended") +
             " after " + std::to_string(second) + " s";
      return false;
    }
    const auto now = Clock::now();
    if (now >= next_command) {
      const Step s = kCycle[step++ % std::size(kCycle)];
      RunStep(s, core, &out->counts);
      if (s == Step::kStatusOn || s == Step::kStatusOff) status_view_in_interval = true;
      next_command += std::chrono::seconds(options.commandEvery);
    }
    if (now >= next_sample) {
      std::optional<bench::ProcessSample> sample = bench::SampleProcess(why);
      if (!sample) return false;
      out->samples.Add(*sample);
      if (second > 0 && second % options.interval == 0) {
        const uint32_t pictures = presenter.PicturesDecoded();
        const double rate = (pictures - pictures_at_line) / static_cast<double>(options.interval);
        // The status view shows no pictures while it is on; an interval without one for
        // another reason means the stream stopped.
        if (pictures == pictures_at_line && !status_view_in_interval &&
            !core.Session().cameraStatusView.load()) {
          *why = "no picture was decoded from " + std::to_string(second - options.interval) +
                 " s to " + std::to_string(second) + " s";
          return false;
        }
        if (out->lowestRate < 0 || rate < out->lowestRate) out->lowestRate = rate;
        std::printf("%8d %10.1f %8d %12.1f %10d %10d\n", second, sample->rssMegabytes,
                    sample->threads, rate, out->counts.commands, out->counts.refused);
        std::fflush(stdout);
        pictures_at_line = pictures;
        status_view_in_interval = core.Session().cameraStatusView.load() != 0;
      }
      ++second;
      next_sample += std::chrono::seconds(1);
    }
    const auto wake = std::min({next_sample, next_command, end});
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
    window.RunFor(static_cast<uint32_t>(std::clamp<long>(wait.count(), 1, 50)));
  }
  out->seconds = SecondsSince(start);
  out->pictures = presenter.PicturesDecoded() - pictures_at_start;
  out->messages = core.Messages().size() - messages_at_start;
  if (out->samples.count == 0 || out->pictures == 0) {
    *why = "nothing was measured";
    return false;
  }
  return true;
}

void PrintSummary(const Watched& w) {
  const bench::SampleSeries& s = w.samples;
  std::printf("summary over %.0f s (%d samples):\n", w.seconds, s.count);
  std::printf("  rss MB:    start %.1f, max %.1f, end %.1f (end - start %+.1f)\n",
              s.first.rssMegabytes, s.max.rssMegabytes, s.last.rssMegabytes,
              s.last.rssMegabytes - s.first.rssMegabytes);
  std::printf("  threads:   start %d, max %d, end %d\n", s.first.threads, s.max.threads,
              s.last.threads);
  const double rate = w.pictures / w.seconds;
  std::printf("  pictures:  %u decoded, %.1f per second, lowest line %.1f per second\n",
              w.pictures, rate, w.lowestRate < 0 ? rate : w.lowestRate);
  std::printf("  commands:  %d given, %d not handed over, %zu messages shown\n",
              w.counts.commands, w.counts.refused, w.messages);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int parsed = ParseOptions(argc, argv, &options)) return parsed == 2 ? 0 : 1;
  std::string why;
  if (!bench::SampleProcess(&why)) return Fail(why);

  std::optional<bench::SimulatorProcess> sim = bench::SimulatorProcess::Start(
      TAVIX_SIM, {"--generation", "plain", "--cameras", "16", "--fps", "25"}, kSimulatorStart, -1,
      &why);
  if (!sim) return Fail(why);

  // A window of a desktop's size, so that every picture is stretched and painted for real.
  platform::HeadlessWindow window(platform::Size{800, 600});
  const std::string port = std::to_string(sim->Port());
  liveview::LiveViewCore core(
      window, {u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin", u"1234"}, {},
      ptz::MakeControlChannelFactory());
  struct TearDown {
    liveview::LiveViewCore& core;
    ~TearDown() { core.TearDown(); }
  } tear_down{core};
  if (!core.Start()) return Fail("the live view did not start");
  if (!WaitForFirstPicture(window, core, &why)) return Fail(why);

  std::printf("soak: %s for %.0f s, a command every %d s, a line every %d s\n",
              core.Logic().Box().SelectedText().c_str(), options.seconds, options.commandEvery,
              options.interval);
  std::printf("%8s %10s %8s %12s %10s %10s\n", "seconds", "rss MB", "threads", "pictures/s",
              "commands", "refused");
  Watched watched;
  if (!Watch(options, window, core, *sim, &watched, &why)) return Fail(why);
  PrintSummary(watched);
  return 0;
}
