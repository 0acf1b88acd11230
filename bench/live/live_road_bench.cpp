// The live road's speed: pictures per second and client CPU time per picture from the socket
// to the bitmap, beside the decoder's own time, and the time from connect to first picture.
// The recorder simulator runs as its own process, so the CPU time measured here is the
// client's alone. "unthrottled" (tagged) has the simulator send as fast as the client reads,
// so that the client sets the pace. The plain protocol shows at most one picture per 33 ms
// presentation tick, so its top rate is about 30 pictures per second whatever the recorder
// sends; its second rate has the recorder send 1000 frames per second, most of them read and
// never shown.
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "liveview/presentation/live_view_core.h"
#include "liveview/session/view_commands.h"
#include "platform/tick.h"
#include "platform/window/headless_window.h"
#include "ptz/control_channel.h"

extern char** environ;

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Simulator {
  pid_t pid = -1;
  uint16_t port = 0;

  Simulator(const std::string& generation, int fps, int format, bool nagle) {
    const std::string portFile = "/tmp/tavix-bench-" + std::to_string(getpid()) + ".port";
    std::remove(portFile.c_str());
    std::vector<std::string> args = {TAVIX_SIM,
                                     "--generation",
                                     generation,
                                     "--port-file",
                                     portFile,
                                     "--fps",
                                     std::to_string(fps),
                                     "--media-format",
                                     std::to_string(format),
                                     "--nagle",
                                     nagle ? "on" : "off"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn(&pid, TAVIX_SIM, nullptr, nullptr, argv.data(), environ);
    for (int i = 0; i < 200 && port == 0; ++i) {
      std::ifstream in(portFile);
      int p = 0;
      if (in >> p) port = static_cast<uint16_t>(p);
      platform::SleepMs(10);
    }
    std::remove(portFile.c_str());
  }
  ~Simulator() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
  }
};

struct Run {
  double connectToFirstMs = 0;
  double picturesPerSecond = 0;
  double cpuMsPerPicture = 0;
  double decodeMsPerPicture = 0;
  uint32_t pictures = 0;
};

// `screen` false measures the road to the picture bitmap alone: a window without a client
// area takes no stretch.
Run Measure(const std::string& generation, int fps, int format, bool large, uint32_t seconds,
            bool screen, bool nagle = false) {
  Run r;
  Simulator sim(generation, fps, format, nagle);
  if (sim.port == 0) {
    std::fprintf(stderr, "the simulator did not start\n");
    return r;
  }
  platform::HeadlessWindow window(screen ? platform::Size{480, 640} : platform::Size{0, 0});
  const std::string port = std::to_string(sim.port);
  liveview::LiveViewCore core(
      window, {u"127.0.0.1", std::u16string(port.begin(), port.end()), u"admin", u"1234"}, {},
      ptz::MakeControlChannelFactory());
  const uint32_t start = platform::TickCount();
  core.Start();
  liveview::Presenter& p = core.Presentation();
  while (p.PicturesDecoded() == 0 && platform::TicksSince(start) < 20000) window.RunFor(1);
  r.connectToFirstMs = platform::TicksSince(start);
  if (large && generation == "plain") {
    liveview::QueuePictureSize(core.Session(), liveview::PictureSize::k320x240);
    while (p.PicturesDecoded() < 5) window.RunFor(1);
  }
  const uint32_t pictures0 = p.PicturesDecoded();
  const uint64_t decode0 = p.DecodeMicroseconds();
  const double cpu0 = CpuSeconds();
  const uint32_t t0 = platform::TickCount();
  while (platform::TicksSince(t0) < seconds * 1000) window.RunFor(100);
  const double wall = platform::TicksSince(t0) / 1000.0;
  r.pictures = p.PicturesDecoded() - pictures0;
  r.picturesPerSecond = r.pictures / wall;
  r.cpuMsPerPicture = r.pictures ? (CpuSeconds() - cpu0) * 1000 / r.pictures : 0;
  r.decodeMsPerPicture = r.pictures ? (p.DecodeMicroseconds() - decode0) / 1000.0 / r.pictures : 0;
  core.TearDown();
  return r;
}

void PrintRow(const char* generation, const char* size, const char* rate, const char* to,
              const Run& r) {
  const double adds =
      r.decodeMsPerPicture > 0 ? (r.cpuMsPerPicture / r.decodeMsPerPicture - 1) * 100 : 0;
  std::printf("%-8s %-9s %-11s %-7s %8.1f %12.3f %12.3f %9.1f%% %11.0f ms\n", generation, size,
              rate, to, r.picturesPerSecond, r.cpuMsPerPicture, r.decodeMsPerPicture, adds,
              r.connectToFirstMs);
  std::fflush(stdout);
}

}  // namespace

// With arguments (for example `tagged 352x288 unthrottled bitmap`) only the matching cases
// run, which keeps a profile to one road.
int main(int argc, char** argv) {
  const auto selected = [&](const char* generation, const char* size, const char* rate,
                            const char* to) {
    const char* fields[] = {generation, size, rate, to};
    for (int i = 1; i < argc && i <= 4; ++i) {
      if (std::string(argv[i]) != fields[i - 1]) return false;
    }
    return true;
  };
  std::printf("live road: socket -> (ring) -> decode -> bitmap, client CPU only\n");
  std::printf("%-8s %-9s %-11s %-7s %8s %12s %12s %10s %14s\n", "protocol", "size", "rate", "to",
              "pict/s", "cpu ms/pict", "decode ms", "road adds", "connect->1st");
  struct Case {
    const char* generation;
    const char* size;
    int format;
    bool large;
  } cases[] = {
      {"tagged", "352x288", 24, true},
      {"tagged", "176x144", 21, false},
      {"plain", "320x240", 0, true},
      {"plain", "176x144", 0, false},
  };
  for (const Case& c : cases) {
    const bool plain = std::string(c.generation) == "plain";
    for (int fps : {25, plain ? 1000 : 0}) {
      const char* rate = fps == 25 ? "25/s" : plain ? "1000/s" : "unthrottled";
      for (bool screen : {false, true}) {
        if (!selected(c.generation, c.size, rate, screen ? "screen" : "bitmap")) continue;
        const Run r = Measure(c.generation, fps, c.format ? c.format : 21, c.large, 4, screen);
        PrintRow(c.generation, c.size, rate, screen ? "screen" : "bitmap", r);
      }
    }
  }
  // A recorder that keeps Nagle's algorithm: each message written in pieces waits for the
  // client's acknowledgement of the piece before.
  if (selected("plain", "176x144", "25/s+nagle", "bitmap")) {
    PrintRow("plain", "176x144", "25/s+nagle", "bitmap",
             Measure("plain", 25, 21, false, 4, false, true));
  }
  return 0;
}
