// The bridge serving MJPEG: 16 viewers of 4 cameras of the recorder simulator, each reading
// as fast as it can. The simulator and the bridge run as programs of their own, so the CPU
// time and memory measured (from /proc) are the bridge's alone. Printed: pictures per second
// per viewer, the bridge's CPU time per camera picture (decoded once, encoded once) and per
// picture delivered, its memory with the viewers, and its memory again once 16 more viewers
// have connected and read nothing at all for a while.
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/bridge/child_process.h"
#include "tests/bridge/http_client.h"

namespace {

using bridge_test::ChildProcess;
using Clock = std::chrono::steady_clock;

constexpr int kCameras = 4;
constexpr int kViewersPerCamera = 4;

uint16_t WaitForPort(ChildProcess& child, const std::string& file) {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  while (Clock::now() < deadline && child.Running()) {
    std::ifstream in(file);
    int port = 0;
    if (in >> port && port > 0) return static_cast<uint16_t>(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

// The process's user + system CPU time in seconds.
double CpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  if (close == std::string::npos) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::stoull(field);
    if (i == 15) stime = std::stoull(field);
  }
  return static_cast<double>(utime + stime) / sysconf(_SC_CLK_TCK);
}

// A line of /proc/PID/status in kB ("VmRSS", "VmHWM").
long StatusKb(pid_t pid, const std::string& name) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string generation = argc > 1 ? argv[1] : "plain";
  const int seconds = argc > 2 ? std::max(3, std::atoi(argv[2])) : 10;
  const std::string stem = "/tmp/tavix-bridge-bench-" + std::to_string(::getpid());
  auto sim =
      ChildProcess::Spawn({TAVIX_SIM, "--generation", generation, "--cameras",
                           std::to_string(kCameras), "--fps", "25", "--port-file", stem + ".sim"});
  const uint16_t simPort = sim ? WaitForPort(*sim, stem + ".sim") : 0;
  if (simPort == 0) {
    std::fprintf(stderr, "the simulator did not start\n");
    return 1;
  }
  auto bridge = ChildProcess::Spawn(
      {TAVIX_BRIDGE, "--recorder", "127.0.0.1:" + std::to_string(simPort), "--user", "admin",
       "--listen", "127.0.0.1:0", "--port-file", stem + ".bridge"},
      {"TAVIX_PASSWORD=1234"});
  const uint16_t port = bridge ? WaitForPort(*bridge, stem + ".bridge") : 0;
  std::remove((stem + ".sim").c_str());
  std::remove((stem + ".bridge").c_str());
  if (port == 0) {
    std::fprintf(stderr, "the bridge did not start\n");
    return 1;
  }
  const pid_t pid = bridge->Pid();
  const long rssIdle = StatusKb(pid, "VmRSS");

  const int viewers = kCameras * kViewersPerCamera;
  std::vector<bridge_test::StreamClient> streams(viewers);
  // Written by each viewer's thread, read by this one at the ends of the measured time.
  std::vector<std::atomic<long>> counts(viewers);
  std::vector<std::atomic<long>> bytes(viewers);
  std::atomic<bool> stop{false};
  std::vector<std::thread> readers;
  for (int v = 0; v < viewers; ++v) {
    const std::string path = "/camera/" + std::to_string(v % kCameras + 1) + "/stream.mjpg";
    if (!streams[v].Open(port, path, 30000)) {
      std::fprintf(stderr, "viewer %d got no stream\n", v + 1);
      stop = true;
      break;
    }
    readers.emplace_back([&, v] {
      bridge_test::StreamClient::Part part;
      while (!stop.load() && streams[v].NextPart(&part, 5000)) {
        counts[v]++;
        bytes[v] += static_cast<long>(part.body.size());
      }
    });
  }
  if (stop.load()) {
    for (auto& t : readers) t.join();
    return 1;
  }
  // What the first viewers were sent while the others connected is not counted.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<long> counts0(viewers), bytes0(viewers);
  for (int v = 0; v < viewers; ++v) {
    counts0[v] = counts[v].load();
    bytes0[v] = bytes[v].load();
  }
  const double cpu0 = CpuSeconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu1 = CpuSeconds(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  std::vector<long> delivered(viewers), deliveredBytes(viewers);
  for (int v = 0; v < viewers; ++v) {
    delivered[v] = counts[v].load() - counts0[v];
    deliveredBytes[v] = bytes[v].load() - bytes0[v];
  }
  const long rssWith = StatusKb(pid, "VmRSS");

  // Sixteen more viewers that connect and never read: the bridge keeps one picture for each,
  // and the kernel's socket buffers fill; nothing grows with the time they stall.
  std::vector<bridge_test::StreamClient> stalled(viewers);
  for (int v = 0; v < viewers; ++v) {
    stalled[v].Open(port, "/camera/" + std::to_string(v % kCameras + 1) + "/stream.mjpg", 30000);
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  const long rssStalled3 = StatusKb(pid, "VmRSS");
  std::this_thread::sleep_for(std::chrono::seconds(6));
  const long rssStalled9 = StatusKb(pid, "VmRSS");
  stop = true;
  for (auto& t : readers) t.join();
  const long hwm = StatusKb(pid, "VmHWM");
  for (auto& s : stalled) s.Close();
  for (auto& s : streams) s.Close();
  bridge->Terminate();
  sim->Terminate();

  long total = 0, least = delivered[0], most = delivered[0], totalBytes = 0;
  std::vector<long> perCamera(kCameras, 0);
  for (int v = 0; v < viewers; ++v) {
    total += delivered[v];
    totalBytes += deliveredBytes[v];
    least = std::min(least, delivered[v]);
    most = std::max(most, delivered[v]);
    // Every viewer of a camera is sent only pictures newer than its last: the camera's
    // pictures are at least as many as its busiest viewer got.
    perCamera[v % kCameras] = std::max(perCamera[v % kCameras], delivered[v]);
  }
  long cameraPictures = 0;
  for (long c : perCamera) cameraPictures += c;
  if (total == 0 || cameraPictures == 0) {
    std::fprintf(stderr, "no pictures were delivered\n");
    return 1;
  }
  const double cpuMs = (cpu1 - cpu0) * 1000;
  std::printf("bridge, %s recorder, %d cameras x %d viewers, %.1f s\n", generation.c_str(),
              kCameras, kViewersPerCamera, wall);
  std::printf("  pictures per second per viewer   mean %.1f  min %.1f  max %.1f\n",
              total / wall / viewers, least / wall, most / wall);
  std::printf("  mean picture                      %.1f kB\n", totalBytes / 1024.0 / total);
  std::printf("  bridge CPU                        %.1f %% of one core\n", cpuMs / wall / 10);
  std::printf(
      "  CPU per camera picture            %.3f ms (all of it; each decoded and encoded once; "
      "%ld)\n",
      cpuMs / cameraPictures, cameraPictures);
  std::printf("  CPU per delivered picture         %.3f ms (%ld pictures)\n", cpuMs / total, total);
  std::printf("  memory, 16 viewers                %ld kB resident\n", rssWith);
  std::printf(
      "  memory, + 16 stalled 3 s / 9 s    %ld kB / %ld kB resident (no viewer yet: %ld kB)\n",
      rssStalled3, rssStalled9, rssIdle);
  std::printf("  memory, peak                      %ld kB\n", hwm);
  return 0;
}
