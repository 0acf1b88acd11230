// tavix-bridge serving MJPEG to viewer threads of this program.
#include "bench/bridge/bridge_side.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "bench/bridge/process_figures.h"
#include "bench/support/cpu_pinning.h"
#include "tests/bridge/child_process.h"
#include "tests/bridge/http_client.h"

namespace bench {

namespace {

using bridge_test::ChildProcess;
using Clock = std::chrono::steady_clock;

// The viewers and their reading threads; the destructor stops and joins every thread.
class Viewers {
 public:
  explicit Viewers(int count) : m_streams(count), m_counts(count), m_bytes(count) {}
  ~Viewers() { Stop(); }

  // Opens every stream and starts its reader; false when a stream could not be opened.
  bool Open(uint16_t port, int cameras, std::string* why) {
    for (size_t v = 0; v < m_streams.size(); ++v) {
      const std::string path = "/camera/" + std::to_string(v % cameras + 1) + "/stream.mjpg";
      if (!m_streams[v].Open(port, path, 30000)) {
        *why = "viewer " + std::to_string(v + 1) + " got no stream";
        return false;
      }
      m_readers.emplace_back([this, v] {
        bridge_test::StreamClient::Part part;
        while (!m_stop.load() && m_streams[v].NextPart(&part, 5000)) {
          m_counts[v]++;
          m_bytes[v] += static_cast<long>(part.body.size());
        }
      });
    }
    return true;
  }

  void Read(std::vector<long>* counts, std::vector<long>* bytes) const {
    counts->resize(m_streams.size());
    bytes->resize(m_streams.size());
    for (size_t v = 0; v < m_streams.size(); ++v) {
      (*counts)[v] = m_counts[v].load();
      (*bytes)[v] = m_bytes[v].load();
    }
  }

  void Stop() {
    m_stop = true;
    for (auto& t : m_readers) t.join();
    m_readers.clear();
    for (auto& s : m_streams) s.Close();
  }

 private:
  std::vector<bridge_test::StreamClient> m_streams;
  // Written by each viewer's thread, read by the measuring one.
  std::vector<std::atomic<long>> m_counts;
  std::vector<std::atomic<long>> m_bytes;
  std::atomic<bool> m_stop{false};
  std::vector<std::thread> m_readers;
};

// 16 more viewers that never read: the bridge keeps one picture for each, and the kernel's
// socket buffers fill; nothing may grow with the time they stall.
void MeasureStalled(uint16_t port, pid_t pid, int count, int cameras, StalledFigures* stalled) {
  std::vector<bridge_test::StreamClient> silent(count);
  for (int v = 0; v < count; ++v) {
    silent[v].Open(port, "/camera/" + std::to_string(v % cameras + 1) + "/stream.mjpg", 30000);
  }
  std::this_thread::sleep_for(std::chrono::seconds(3));
  stalled->after3Kb = ProcessStatusKb(pid, "VmRSS");
  std::this_thread::sleep_for(std::chrono::seconds(6));
  stalled->after9Kb = ProcessStatusKb(pid, "VmRSS");
  for (auto& s : silent) s.Close();
}

}  // namespace

std::optional<ServingFigures> ServeWithBridge(const BridgeRun& run, StalledFigures* stalled,
                                              std::string* why) {
  const std::string portFile = run.scratch + "/bridge.port";
  std::remove(portFile.c_str());
  // The bridge inherits the processors of the thread that starts it.
  if (!AllowCallingThread(run.measuredCpus)) {
    *why = "cannot allow processors " + CpuListText(run.measuredCpus);
    return std::nullopt;
  }
  std::unique_ptr<ChildProcess> bridge = ChildProcess::Spawn(
      {run.program, "--recorder", "127.0.0.1:" + std::to_string(run.recorderPort), "--user",
       "admin", "--listen", "127.0.0.1:0", "--port-file", portFile, "--jpeg-quality",
       std::to_string(run.jpegQuality)},
      {"TAVIX_PASSWORD=1234"});
  AllowCallingThread(run.supportCpus);
  const uint16_t port = bridge ? bridge_test::PortFromFile(*bridge, portFile) : 0;
  if (port == 0) {
    *why = "the bridge did not start" + (bridge ? ": " + bridge->Err() : std::string());
    return std::nullopt;
  }
  const pid_t pid = bridge->Pid();
  if (stalled) stalled->beforeViewersKb = ProcessStatusKb(pid, "VmRSS");

  const int count = run.cameras * run.viewersPerCamera;
  Viewers viewers(count);
  if (!viewers.Open(port, run.cameras, why)) return std::nullopt;
  // What the first viewers were sent while the others connected is not counted.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  std::vector<long> counts0, bytes0, counts1, bytes1;
  viewers.Read(&counts0, &bytes0);
  const double cpu0 = ProcessCpuSeconds(pid);
  const auto t0 = Clock::now();
  std::this_thread::sleep_for(std::chrono::seconds(run.seconds));
  const double cpu1 = ProcessCpuSeconds(pid);
  const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
  viewers.Read(&counts1, &bytes1);
  ServingFigures f;
  f.residentKb = static_cast<double>(ProcessStatusKb(pid, "VmRSS"));
  f.proportionalKb = static_cast<double>(ProcessPssKb(pid));
  if (stalled && run.checkStalled) MeasureStalled(port, pid, count, run.cameras, stalled);
  viewers.Stop();
  f.peakKb = static_cast<double>(ProcessStatusKb(pid, "VmHWM"));
  bridge->Terminate();
  if (cpu0 < 0 || cpu1 < 0 || f.residentKb < 0) {
    *why = "cannot read the bridge's figures from /proc";
    return std::nullopt;
  }

  long total = 0, totalBytes = 0, least = -1;
  std::vector<long> perCamera(run.cameras, 0);
  for (int v = 0; v < count; ++v) {
    const long got = counts1[v] - counts0[v];
    total += got;
    totalBytes += bytes1[v] - bytes0[v];
    least = least < 0 ? got : std::min(least, got);
    // Every viewer of a camera is sent only pictures newer than its last: the camera's
    // pictures are at least as many as its busiest viewer got.
    perCamera[v % run.cameras] = std::max(perCamera[v % run.cameras], got);
  }
  for (long c : perCamera) f.pictures += c;
  if (total == 0 || f.pictures == 0) {
    *why = "no pictures were delivered";
    return std::nullopt;
  }
  const double cpuMs = (cpu1 - cpu0) * 1000;
  f.seconds = wall;
  f.delivered = total;
  f.cpuMsPerPicture = cpuMs / static_cast<double>(f.pictures);
  f.cpuMsPerDelivered = cpuMs / static_cast<double>(total);
  f.cpuPercent = cpuMs / wall / 10;
  f.perViewerPerSecond = static_cast<double>(total) / wall / count;
  f.slowestViewerPerSecond = static_cast<double>(least) / wall;
  f.bytesPerPicture = static_cast<double>(totalBytes) / static_cast<double>(total);
  return f;
}

}  // namespace bench
