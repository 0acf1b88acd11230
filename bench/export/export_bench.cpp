// Export throughput at 352 x 288 and 720 x 288 (fields), or the sizes asked for: pictures per
// second of tavixctl
// playback export (connection, decoding, line doubling, JPEG encoding and file writing
// included), of the player's decoding and encoding alone, and of ffmpeg turning the same
// MPEG-4 pictures into JPEG files.
//
// Every side runs on one processor: the player on this program's thread, tavixctl and ffmpeg
// as child processes pinned with sched_setaffinity before they start (as taskset -c does),
// ffmpeg with one thread for decoding, filtering and encoding. The playback service that
// tavixctl reads from runs in this program on another processor, so that serving does not
// take the measured side's time. Each side writes the same pictures at the same size: field
// recordings (720 x 288) come out 720 x 576, tavixctl doubling their lines as the player
// shows them (its encoder reading each row of the decoder's planes twice) and ffmpeg scaling
// them with nearest-neighbour sampling, which also repeats each line; ffmpeg also turns the
// pictures over (the recorder codes them bottom row first, for bottom-up bitmaps). The JPEG
// settings differ (tavixctl always writes quality 100 from the decoder's own 4:2:0 planes,
// ffmpeg -q:v 2), so each side's bytes per file and PSNR are given, against the pictures as
// the player decodes them for display (blue-green-red).
//
// With --processors K, tavixctl and ffmpeg instead run on K processors of their own, each
// with the threads it chooses by default (the player's figure stays that of one processor).
// --pictures N sets the recording's length (500 by default), --size WxH (repeatable) the
// recorded sizes.
//
// The sides take turns over several rounds (the side that starts a round turns from round
// to round); the figures are medians over the rounds, the ratios are taken within each round
// and given as the median with the lowest and highest round.
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/cpu_pinning.h"
#include "bench/support/picture_quality.h"
#include "bench/support/rounds.h"
#include "bench/support/scratch_folder.h"
#include "media/jpeg/jpeg_encoder.h"
#include "playback/player.h"
#include "playback/stream_picture_decoder.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"

namespace {

constexpr uint32_t kDefaultPictures = 500;
constexpr uint16_t kKeyEvery = 25;
constexpr int kRounds = 5;
constexpr auto kChildTimeout = std::chrono::seconds(120);

using Payloads = std::vector<std::vector<uint8_t>>;

double ThreadCpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

sim::playback::Recording BenchRecording(uint32_t width, uint32_t height, uint32_t pictures) {
  sim::playback::Recording r;
  r.fileName = "CH01\\20071215\\080000.rec";
  r.recordId = 1001;
  r.camera = 1;
  r.start = {2007, 12, 15, 8, 0, 0};
  r.end = {2007, 12, 15, 8, 0, 20};
  r.width = width;
  r.height = height;
  r.pictures = pictures;
  for (uint32_t k = 0; k < pictures; k += kKeyEvery)
    r.keyPictures.push_back(static_cast<uint16_t>(k));
  return r;
}

// Every picture of the recording, asked for as the service asks, so that the encoding is done
// before anything is timed.
Payloads AllPictures(sim::playback::RecordedPictures& source, const sim::playback::Recording& r) {
  Payloads pictures;
  for (uint32_t i = 0; i < r.pictures; ++i) {
    sim::playback::PictureRequest q;
    q.camera = r.camera;
    q.recordId = r.recordId;
    q.fileName = r.fileName;
    q.index = i;
    q.width = static_cast<int>(r.width);
    q.height = static_cast<int>(r.height);
    q.spanFirst = i - i % kKeyEvery;
    q.spanEnd = std::min(q.spanFirst + kKeyEvery, r.pictures);
    pictures.push_back(source.Picture(q));
  }
  return pictures;
}

// The player decoding one picture after the other: with `output` kPlanar as the export drives
// it (the decoder's planes, whose field rows the encoder repeats), with kBitmap as it shows
// the pictures (blue-green-red with its line repairs); `picture` sees each bitmap or planes.
template <typename OnPicture>
bool PlayAll(const Payloads& pictures, uint32_t width, uint32_t height,
             playback::RpbPlayer::Output output, OnPicture picture) {
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr, output);
  player.SetUp(width, height);
  std::vector<uint8_t> framed;
  for (const std::vector<uint8_t>& payload : pictures) {
    // Room before and after the payload, as the receive buffer has.
    framed.assign(128 + payload.size() + 16, 0);
    std::memcpy(framed.data() + 128, payload.data(), payload.size());
    player.ShowPicture(framed.data() + 128, payload.size());
    if (!player.HasPicture()) return false;
    if constexpr (std::is_invocable_v<OnPicture, const media::PlanarFrame&>) {
      if (!picture(player.Planar())) return false;
    } else {
      if (!picture(player.Bitmap())) return false;
    }
  }
  return true;
}

struct SideFigures {
  std::vector<double> cpuSeconds;
  int threads = 0;
  double bytesPerFile = 0;
};

struct Setup {
  uint32_t width = 0, height = 0;  // as recorded
  int shownHeight = 0;             // as written
  int measuredCpu = 0, serviceCpu = 0;
  std::vector<int> childCpus;  // --processors: where tavixctl and ffmpeg run, unpinned within
  uint32_t pictures = kDefaultPictures;
  std::string scratch;
  std::string stream;  // the raw MPEG-4 file ffmpeg reads
  uint16_t port = 0;
};

// The player's decoding and the JPEG encoder on this thread, pinned to the measured processor,
// on the export's road: the decoder's planes encoded as they are.
std::optional<double> PlayerSide(const Setup& s, const Payloads& pictures, SideFigures* figures,
                                 std::string* why) {
  if (!bench::PinCallingThread(s.measuredCpu)) {
    *why = "cannot pin to processor " + std::to_string(s.measuredCpu);
    return std::nullopt;
  }
  media::JpegEncoder encoder;
  encoder.Init(100);
  std::vector<uint8_t> jpeg;
  size_t bytes = 0;
  const double cpu0 = ThreadCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const bool ok =
      PlayAll(pictures, s.width, s.height, playback::RpbPlayer::Output::kPlanar,
              [&](const media::PlanarFrame& frame) {
                const media::PlanarPicture planes = frame.View();
                jpeg.resize(static_cast<size_t>(planes.width) * planes.ShownHeight() * 3 + 4096);
                size_t length = 0;
                if (encoder.EncodePlanar(planes, jpeg.data(), jpeg.size(), &length) != 1) {
                  return false;
                }
                bytes += length;
                return true;
              });
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  figures->cpuSeconds.push_back(ThreadCpuSeconds() - cpu0);
  figures->threads = 1;
  figures->bytesPerFile = static_cast<double>(bytes) / pictures.size();
  bench::PinCallingThread(s.serviceCpu);
  if (!ok) {
    *why = "the player or the encoder failed";
    return std::nullopt;
  }
  return seconds;
}

size_t CountFiles(const std::string& folder, double* bytesPerFile) {
  size_t files = 0, bytes = 0;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    bytes += entry.file_size();
  }
  *bytesPerFile = files ? static_cast<double>(bytes) / files : 0;
  return files;
}

// Runs one pinned child that writes s.pictures JPEG files into `folder`.
std::optional<double> ChildSide(const Setup& s, bench::ChildOptions options,
                                const std::string& folder, SideFigures* figures, std::string* why) {
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  options.stdoutPath = "/dev/null";
  options.stderrPath = s.scratch + "/child.err";
  std::optional<bench::ChildEnd> end;
  if (s.childCpus.empty()) {
    options.cpu = s.measuredCpu;
    end = bench::RunChild(options, kChildTimeout, why);
  } else {
    // The child inherits the processors of the thread that starts it.
    if (!bench::AllowCallingThread(s.childCpus)) {
      *why = "cannot allow processors " + bench::CpuListText(s.childCpus);
      return std::nullopt;
    }
    end = bench::RunChild(options, kChildTimeout, why);
    bench::PinCallingThread(s.serviceCpu);
  }
  if (!end) return std::nullopt;
  if (!end->Succeeded()) {
    std::string message;
    if (FILE* f = std::fopen(options.stderrPath.c_str(), "r")) {
      char line[512];
      if (std::fgets(line, sizeof line, f)) message = line;
      std::fclose(f);
    }
    *why = options.argv[0] + " ended with " + end->StatusText() +
           (message.empty() ? "" : ": " + message);
    return std::nullopt;
  }
  const size_t files = CountFiles(folder, &figures->bytesPerFile);
  if (files != s.pictures) {
    *why = options.argv[0] + " wrote " + std::to_string(files) + " files, not " +
           std::to_string(s.pictures);
    return std::nullopt;
  }
  figures->cpuSeconds.push_back(end->cpuSeconds);
  figures->threads = std::max(figures->threads, end->peakThreads);
  return end->wallSeconds;
}

bench::ChildOptions TavixctlOptions(const Setup& s, const std::string& folder) {
  bench::ChildOptions o;
  o.argv = {TAVIXCTL};
  bench::AppendWords(&o.argv, "playback export --host 127.0.0.1 --user admin --camera 1");
  bench::AppendWords(&o.argv, "--day 20071215 --time 08:00:00");
  o.argv.insert(o.argv.end(), {"--port", std::to_string(s.port), "-o", folder});
  o.setEnvironment = {"TAVIX_PASSWORD=1234"};
  return o;
}

std::string FfmpegFilter(const Setup& s) {
  std::string filter = "vflip";
  if (s.shownHeight != static_cast<int>(s.height)) {
    filter += ",scale=" + std::to_string(s.width) + ":" + std::to_string(s.shownHeight) +
              ":flags=neighbor";
  }
  return filter;
}

bench::ChildOptions FfmpegOptions(const Setup& s, const std::string& folder) {
  bench::ChildOptions o;
  o.argv = {"ffmpeg"};
  const bool oneThread = s.childCpus.empty();
  bench::AppendWords(&o.argv, oneThread ? "-nostdin -loglevel error -filter_threads 1 -threads 1 -i"
                                        : "-nostdin -loglevel error -i");
  o.argv.insert(o.argv.end(), {s.stream, "-vf", FfmpegFilter(s)});
  bench::AppendWords(&o.argv,
                     oneThread ? "-threads 1 -q:v 2 -start_number 0" : "-q:v 2 -start_number 0");
  o.argv.push_back(folder + "/%06d.jpg");
  return o;
}

// PSNR of each folder's files against the pictures as the player decodes them.
bool Quality(const Setup& s, const Payloads& pictures, const std::vector<std::string>& folders,
             std::vector<double>* psnr, std::string* why) {
  std::vector<bench::SquaredError> errors(folders.size());
  std::vector<uint8_t> decoded;
  uint32_t index = 0;
  const bool ok = PlayAll(pictures, s.width, s.height, playback::RpbPlayer::Output::kBitmap,
                          [&](const platform::Bitmap& bitmap) {
                            char name[32];
                            std::snprintf(name, sizeof name, "/%06u.jpg", index++);
                            for (size_t k = 0; k < folders.size(); ++k) {
                              if (!bench::DecodeJpegFile(folders[k] + name, bitmap.width,
                                                         bitmap.height, &decoded, why)) {
                                return false;
                              }
                              errors[k].Add(bitmap.pixels.data(), decoded.data(), decoded.size());
                            }
                            return true;
                          });
  psnr->clear();
  for (const bench::SquaredError& e : errors) psnr->push_back(e.Psnr());
  if (!ok && why->empty()) *why = "the player failed";
  return ok;
}

bool RunSize(uint32_t width, uint32_t height, int measuredCpu, int serviceCpu,
             const std::vector<int>& childCpus, uint32_t pictureCount, const std::string& scratch) {
  Setup s;
  s.childCpus = childCpus;
  s.pictures = pictureCount;
  s.width = width;
  s.height = height;
  s.shownHeight = width == 720 && (height == 240 || height == 288) ? static_cast<int>(height) * 2
                                                                   : static_cast<int>(height);
  s.measuredCpu = measuredCpu;
  s.serviceCpu = serviceCpu;
  s.scratch = scratch;
  std::printf("\n%ux%u recorded, %ux%d written (%u pictures, key every %u)\n", width, height, width,
              s.shownHeight, s.pictures, kKeyEvery);

  sim::playback::PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  const sim::playback::Recording recording = BenchRecording(width, height, s.pictures);
  config.recordings = {recording};
  std::shared_ptr<sim::playback::RecordedPictures> source =
      sim::playback::MakeSyntheticRecordedPictures();
  const Payloads pictures = AllPictures(*source, recording);
  auto service = sim::playback::PlaybackService::Start(config, source);
  if (!service) {
    std::printf("  FAILED: the playback service did not start\n");
    return false;
  }
  s.port = service->Port();

  // The same pictures as a raw MPEG-4 stream: the default payload form is a 5-byte marker,
  // the bitstream and a 4-byte checksum word.
  s.stream = scratch + "/x.m4v";
  FILE* file = std::fopen(s.stream.c_str(), "wb");
  size_t streamBytes = 0;
  bool written = file != nullptr;
  for (const std::vector<uint8_t>& payload : pictures) {
    if (!written || payload.size() <= 9) {
      written = false;
      break;
    }
    written = std::fwrite(payload.data() + 5, 1, payload.size() - 9, file) == payload.size() - 9;
    streamBytes += payload.size() - 9;
  }
  if (file && std::fclose(file) != 0) written = false;
  if (!written) {
    std::printf("  FAILED: cannot write the MPEG-4 stream for ffmpeg\n");
    return false;
  }
  std::printf("  %.1f KiB of MPEG-4\n", streamBytes / 1024.0);

  const bool haveFfmpeg = !bench::FindProgram("ffmpeg").empty();
  const std::string tavixFolder = scratch + "/tavix";
  const std::string ffmpegFolder = scratch + "/ffmpeg";
  SideFigures player, tavix, ffmpeg;
  std::vector<bench::Side> sides = {
      [&](std::string* why) { return PlayerSide(s, pictures, &player, why); },
      [&](std::string* why) {
        return ChildSide(s, TavixctlOptions(s, tavixFolder), tavixFolder, &tavix, why);
      },
  };
  if (haveFfmpeg) {
    sides.push_back([&](std::string* why) {
      return ChildSide(s, FfmpegOptions(s, ffmpegFolder), ffmpegFolder, &ffmpeg, why);
    });
  }
  const bench::RoundsResult result = bench::RunInterleaved(kRounds, sides);
  service->Stop();
  if (!result.failure.empty()) {
    std::printf("  FAILED: %s\n", result.failure.c_str());
    return false;
  }
  std::vector<std::string> folders = {tavixFolder};
  if (haveFfmpeg) folders.push_back(ffmpegFolder);
  std::vector<double> psnr;
  std::string why;
  if (!Quality(s, pictures, folders, &psnr, &why)) {
    std::printf("  FAILED: the files cannot be compared: %s\n", why.c_str());
    return false;
  }

  if (haveFfmpeg) std::printf("  ffmpeg's filter: %s\n", FfmpegFilter(s).c_str());
  std::printf("  %-28s %7s %-17s %7s %7s %10s %8s %10s\n", "side", "threads", "pictures/s",
              "wall s", "cpu s", "pict/cpu s", "KiB/file", "PSNR");
  const struct {
    const char* name;
    const SideFigures* figures;
    std::string psnr;
  } rows[] = {
      // The player encodes what tavixctl writes, with the same encoder: the same bytes.
      {"player planes + JPEG q100", &player, "(no files)"},
      {"tavixctl playback export", &tavix, bench::PsnrText(psnr[0])},
      {s.childCpus.empty() ? "ffmpeg -q:v 2" : "ffmpeg -q:v 2, its threads", &ffmpeg,
       haveFfmpeg ? bench::PsnrText(psnr[1]) : ""},
  };
  for (size_t k = 0; k < result.measures.size(); ++k) {
    const bench::Spread wall = *bench::Summarise(result.measures[k]);
    const bench::Spread cpu = *bench::Summarise(rows[k].figures->cpuSeconds);
    char rate[48];
    std::snprintf(rate, sizeof rate, "%.0f (%.0f-%.0f)", s.pictures / wall.median,
                  s.pictures / wall.high, s.pictures / wall.low);
    std::printf("  %-28s %7d %-17s %7.3f %7.3f %10.0f %8.1f %10s\n", rows[k].name,
                rows[k].figures->threads, rate, wall.median, cpu.median, s.pictures / cpu.median,
                rows[k].figures->bytesPerFile / 1024.0, rows[k].psnr.c_str());
  }
  std::printf("  tavixctl time over the player's alone:  %s\n",
              bench::RatioText(*bench::Summarise(bench::RatiosAgainst(result, 1, 0))).c_str());
  if (haveFfmpeg) {
    std::printf("  tavixctl time over ffmpeg's:            %s\n",
                bench::RatioText(*bench::Summarise(bench::RatiosAgainst(result, 1, 2))).c_str());
  } else {
    std::printf("  ffmpeg: skipped, it is not installed\n");
  }
  std::fflush(stdout);
  return true;
}

}  // namespace

int Usage() {
  std::fprintf(stderr,
               "usage: export_bench [--pictures N] [--size WxH]... [--processors K]\n"
               "  N 1-65535, W and H 16-720 and 16-576, K 2 or more and below the processors "
               "allowed\n");
  return 2;
}

int main(int argc, char** argv) {
  const std::vector<int> cpus = bench::AllowedCpus();
  if (cpus.empty()) {
    std::fprintf(stderr, "export_bench: cannot read the processors it may use\n");
    return 1;
  }
  uint32_t pictureCount = kDefaultPictures;
  size_t processors = 0;
  std::vector<std::pair<uint32_t, uint32_t>> sizes;
  for (int i = 1; i < argc; ++i) {
    const std::string option = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (option == "--pictures") {
      const unsigned long n = std::strtoul(value.c_str(), nullptr, 10);
      if (n < 1 || n > 65535) return Usage();
      pictureCount = static_cast<uint32_t>(n);
    } else if (option == "--size") {
      unsigned w = 0, h = 0;
      if (std::sscanf(value.c_str(), "%ux%u", &w, &h) != 2 || w < 16 || w > 720 || h < 16 ||
          h > 576) {
        return Usage();
      }
      sizes.emplace_back(w, h);
    } else if (option == "--processors") {
      const unsigned long k = std::strtoul(value.c_str(), nullptr, 10);
      if (k < 2 || k >= cpus.size()) return Usage();
      processors = k;
    } else {
      return Usage();
    }
  }
  if (sizes.empty()) sizes = {{352, 288}, {720, 288}};
  // The last processors: the first ones are where `taskset -c 0` runs and most interrupts land.
  // With --processors the children get the last K and the service the one before them.
  const int measured = cpus.back();
  std::vector<int> childCpus;
  if (processors > 0) childCpus.assign(cpus.end() - static_cast<long>(processors), cpus.end());
  const int service = processors > 0    ? cpus[cpus.size() - 1 - processors]
                      : cpus.size() > 1 ? cpus[cpus.size() - 2]
                                        : cpus.back();
  // The service's threads are started from this thread and inherit its processor.
  if (!bench::PinCallingThread(service)) {
    std::fprintf(stderr, "export_bench: cannot pin to processor %d\n", service);
    return 1;
  }
  std::printf(
      "each side pinned to processor %d (of %s); the playback service on processor %d%s\n"
      "pictures per second: median (slowest-fastest) of %d interleaved rounds; wall and cpu\n"
      "seconds per run, medians; threads: the most seen at once in the child (the player runs\n"
      "on this program's thread); PSNR of the files against the pictures as the player\n"
      "decodes them (for ffmpeg this holds its own decoder's and colour conversion's part)\n",
      measured, bench::CpuListText(cpus).c_str(), service,
      service == measured ? " (only one processor allowed: it shares the measured one)" : "",
      kRounds);
  if (!childCpus.empty()) {
    std::printf("tavixctl and ffmpeg on processors %s, each with its default threads\n",
                bench::CpuListText(childCpus).c_str());
  }
  const bench::ScratchFolder scratch("tavix_export_bench_");
  if (scratch.Path().empty()) {
    std::fprintf(stderr, "export_bench: cannot make a temporary folder\n");
    return 1;
  }
  bool ok = true;
  for (const auto& [width, height] : sizes) {
    ok = RunSize(width, height, measured, service, childCpus, pictureCount, scratch.Path()) && ok;
  }
  return ok ? 0 : 1;
}
