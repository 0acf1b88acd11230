// ffmpeg transcoding each camera's MPEG-4 to MJPEG, measured from /proc and wait4.
#include "bench/bridge/ffmpeg_side.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "bench/bridge/process_figures.h"
#include "bench/support/child_process.h"
#include "bench/support/cpu_pinning.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string FirstLine(const std::string& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

}  // namespace

std::vector<std::string> FfmpegArguments(const FfmpegRun& run, size_t camera) {
  std::vector<std::string> a;
  // One thread for decoding, filtering and encoding, as the bridge has one per camera; the
  // pictures are turned over, as the bridge turns the recorder's bottom-up pictures.
  AppendWords(&a, "-nostdin -loglevel error -threads 1 -re -i");
  a.push_back(run.inputs[camera]);
  AppendWords(&a, "-map 0:v -filter_threads 1 -vf vflip -threads 1 -c:v mjpeg -q:v");
  a.push_back(std::to_string(run.qscale));
  std::string tee = "[f=mjpeg]" + run.outputs[camera];
  for (int v = 1; v < run.viewersPerCamera; ++v) tee += "|[f=mjpeg]/dev/null";
  a.insert(a.end(), {"-f", "tee", "-y", tee});
  return a;
}

std::vector<std::pair<size_t, size_t>> SplitMjpeg(const std::string& bytes) {
  // FF D8 FF starts every JPEG file; inside one, the entropy-coded data stuffs each FF with
  // 00 and markers other than SOI follow FF, so the three bytes meet nowhere else.
  std::vector<size_t> starts;
  for (size_t at = bytes.find("\xFF\xD8\xFF"); at != std::string::npos;
       at = bytes.find("\xFF\xD8\xFF", at + 3)) {
    starts.push_back(at);
  }
  std::vector<std::pair<size_t, size_t>> files;
  for (size_t k = 0; k < starts.size(); ++k) {
    const size_t end = k + 1 < starts.size() ? starts[k + 1] : bytes.size();
    files.emplace_back(starts[k], end - starts[k]);
  }
  return files;
}

std::optional<ServingFigures> TranscodeWithFfmpeg(const FfmpegRun& run, std::string* why) {
  const size_t cameras = run.inputs.size();
  std::vector<Child> children;
  children.reserve(cameras);
  // The children inherit the processors of the thread that starts them.
  if (!AllowCallingThread(run.measuredCpus)) {
    *why = "cannot allow processors " + CpuListText(run.measuredCpus);
    return std::nullopt;
  }
  const auto started = Clock::now();
  for (size_t c = 0; c < cameras; ++c) {
    std::remove(run.outputs[c].c_str());
    ChildOptions o;
    o.argv = {"ffmpeg"};
    const std::vector<std::string> words = FfmpegArguments(run, c);
    o.argv.insert(o.argv.end(), words.begin(), words.end());
    o.stdoutPath = "/dev/null";
    o.stderrPath = run.scratch + "/ffmpeg" + std::to_string(c + 1) + ".err";
    std::optional<Child> child = Child::Start(o, why);
    if (!child) break;
    children.push_back(std::move(*child));
  }
  AllowCallingThread(run.supportCpus);
  if (children.size() != cameras) return std::nullopt;

  // Memory is sampled while every ffmpeg runs; the last such sample is kept (the steady
  // state, as the bridge's is read at the end of its measured time).
  ServingFigures f;
  std::vector<ChildEnd> ends(cameras);
  std::vector<bool> ended(cameras, false);
  std::vector<long> peak(cameras, 0);
  const auto deadline = started + std::chrono::duration<double>(run.timeoutSeconds);
  size_t running = cameras;
  while (running > 0 && Clock::now() < deadline) {
    long resident = 0, proportional = 0;
    bool all = true;
    for (size_t c = 0; c < cameras; ++c) {
      if (ended[c]) {
        all = false;
        continue;
      }
      const pid_t pid = children[c].Pid();
      const long rss = ProcessStatusKb(pid, "VmRSS");
      const long pss = ProcessPssKb(pid);
      const long hwm = ProcessStatusKb(pid, "VmHWM");
      if (children[c].Running(&ends[c])) {
        if (rss < 0 || pss < 0) all = false;
        resident += rss;
        proportional += pss;
        peak[c] = std::max(peak[c], hwm);
      } else {
        ended[c] = true;
        --running;
        all = false;
      }
    }
    if (all) {
      f.residentKb = static_cast<double>(resident);
      f.proportionalKb = static_cast<double>(proportional);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const double wall = std::chrono::duration<double>(Clock::now() - started).count();
  if (running > 0) {
    *why =
        "ffmpeg did not end within " + std::to_string(static_cast<int>(run.timeoutSeconds)) + " s";
    return std::nullopt;  // the destructors end the ones still running
  }
  double cpuSeconds = 0;
  for (size_t c = 0; c < cameras; ++c) {
    if (!ends[c].Succeeded()) {
      *why = "ffmpeg for camera " + std::to_string(c + 1) + " ended with " + ends[c].StatusText() +
             ": " + FirstLine(run.scratch + "/ffmpeg" + std::to_string(c + 1) + ".err");
      return std::nullopt;
    }
    cpuSeconds += ends[c].cpuSeconds;
    f.peakKb += static_cast<double>(peak[c]);
  }
  if (f.residentKb <= 0) {
    *why = "ffmpeg's memory could not be read while it ran";
    return std::nullopt;
  }
  long bytes = 0;
  long least = -1;
  for (size_t c = 0; c < cameras; ++c) {
    const std::string mjpeg = ReadAll(run.outputs[c]);
    const long pictures = static_cast<long>(SplitMjpeg(mjpeg).size());
    f.pictures += pictures;
    bytes += static_cast<long>(mjpeg.size());
    least = least < 0 ? pictures : std::min(least, pictures);
  }
  if (f.pictures == 0) {
    *why = "ffmpeg wrote no picture";
    return std::nullopt;
  }
  const double cpuMs = cpuSeconds * 1000;
  f.seconds = wall;
  f.delivered = f.pictures * run.viewersPerCamera;
  f.cpuMsPerPicture = cpuMs / static_cast<double>(f.pictures);
  f.cpuMsPerDelivered = cpuMs / static_cast<double>(f.delivered);
  f.cpuPercent = cpuMs / wall / 10;
  f.perViewerPerSecond = static_cast<double>(f.pictures) / cameras / wall;
  f.slowestViewerPerSecond = static_cast<double>(least) / wall;
  f.bytesPerPicture = static_cast<double>(bytes) / static_cast<double>(f.pictures);
  return f;
}

}  // namespace bench
