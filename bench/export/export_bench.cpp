// Export throughput at 352 x 288 and 720 x 288: pictures per second of tavixctl playback
// export (connection, decoding, line doubling and JPEG encoding included), of the player's
// decoding and encoding alone, and of ffmpeg transcoding the same MPEG-4 pictures to JPEG.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "playback/player.h"
#include "playback/stream_picture_decoder.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"

namespace {

// Puts one set of synthetic pictures for each size through three roads, one after the other, so
// that they do not compete for the machine. RunSize has the pictures encoded first and hands their
// source to a playback service. It then times the player inside this process, tavixctl as a child
// process talking to that service, and ffmpeg reading a raw stream file. The two commands are
// rated by the files they leave in their own directories under the scratch directory that main
// sets up and removes. A command that fails is reported as failed and the rest still runs.
constexpr uint32_t kPictures = 500;
constexpr uint16_t kKeyEvery = 25;

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a shell command and returns its wall time in seconds; negative when it fails.
double TimeCommand(const std::string& command) {
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(command.c_str());
  const double seconds = SecondsSince(start);
  // The result of std::system is a wait status, so the exit code has to be unpacked from it. A
  // shell that cannot find the program exits with 127, which also ends as -1.0; RunSize tests for
  // a time above 0 before it divides.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? seconds : -1.0;
}

sim::playback::Recording BenchRecording(uint32_t width, uint32_t height) {
  sim::playback::Recording r;
  r.fileName = "CH01\\20071215\\080000.rec";
  r.recordId = 1001;
  r.camera = 1;
  r.start = {2007, 12, 15, 8, 0, 0};
  // 500 pictures over these 20 seconds make 25 a second; a change to kPictures has to move the end
  // time too.
  r.end = {2007, 12, 15, 8, 0, 20};
  r.width = width;
  r.height = height;
  r.pictures = kPictures;
  for (uint32_t k = 0; k < kPictures; k += kKeyEvery)
    r.keyPictures.push_back(static_cast<uint16_t>(k));
  return r;
}

// Every picture of the recording, asked for as the service asks, so that the encoding is done
// before anything is timed.
std::vector<std::vector<uint8_t>> AllPictures(sim::playback::RecordedPictures& source,
                                              const sim::playback::Recording& r) {
  std::vector<std::vector<uint8_t>> pictures;
  for (uint32_t i = 0; i < r.pictures; ++i) {
    sim::playback::PictureRequest q;
    q.camera = r.camera;
    q.recordId = r.recordId;
    q.fileName = r.fileName;
    q.index = i;
    q.width = static_cast<int>(r.width);
    q.height = static_cast<int>(r.height);
    // The span runs from a key picture up to the next one, its end excluded: picture 37 gives 37 -
    // 12 = 25 and an end of 50. The minimum keeps a last, shorter group inside the recording.
    q.spanFirst = i - i % kKeyEvery;
    q.spanEnd = std::min(q.spanFirst + kKeyEvery, r.pictures);
    pictures.push_back(source.Picture(q));
  }
  return pictures;
}

// The player's decoding with its line repairs, then the JPEG encoder, on one thread.
double PlayerPicturesPerSecond(const std::vector<std::vector<uint8_t>>& pictures, int width,
                               int height) {
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr);
  player.SetUp(static_cast<uint32_t>(width), static_cast<uint32_t>(height));
  media::JpegEncoder encoder;
  encoder.Init(100);
  std::vector<uint8_t> framed, jpeg;
  size_t bytes = 0;
  const auto start = std::chrono::steady_clock::now();
  for (const std::vector<uint8_t>& payload : pictures) {
    // ShowPicture gets a copy with 128 zero bytes before it and 16 after, so the caller's pictures
    // stay unchanged. The copying counts in the measured time.
    framed.assign(128 + payload.size() + 16, 0);
    std::memcpy(framed.data() + 128, payload.data(), payload.size());
    player.ShowPicture(framed.data() + 128, payload.size());
    jpeg.resize(player.Bitmap().SizeBytes() + 4096);
    // Reset for each picture, so that an encode that reports no length adds nothing to the total.
    size_t length = 0;
    encoder.Encode(player.Bitmap(), jpeg.data(), jpeg.size(), &length);
    bytes += length;
  }
  const double seconds = SecondsSince(start);
  if (bytes == 0) return 0;
  return pictures.size() / seconds;
}

void RunSize(uint32_t width, uint32_t height, const std::string& scratch) {
  sim::playback::PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
  const sim::playback::Recording recording = BenchRecording(width, height);
  config.recordings = {recording};
  std::shared_ptr<sim::playback::RecordedPictures> source =
      sim::playback::MakeSyntheticRecordedPictures();
  // Must come before the service and the timings, or the cost of making the pictures would fall
  // into the export's time.
  const std::vector<std::vector<uint8_t>> pictures = AllPictures(*source, recording);
  auto service = sim::playback::PlaybackService::Start(config, source);
  if (!service) {
    std::fprintf(stderr, "export_bench: the playback service did not start\n");
    return;
  }

  // The same pictures as a raw MPEG-4 stream: the default payload form is a 5-byte marker,
  // the bitstream and a 4-byte checksum word.
  const std::string stream = scratch + "/x.m4v";
  FILE* file = std::fopen(stream.c_str(), "wb");
  size_t streamBytes = 0;
  for (const std::vector<uint8_t>& payload : pictures) {
    // A payload of 9 bytes or fewer holds no bitstream, and its size minus 9 would be zero or wrap
    // round to a huge count. One of 1009 bytes gives 1000, taken from offset 5.
    if (payload.size() <= 9) continue;
    std::fwrite(payload.data() + 5, 1, payload.size() - 9, file);
    streamBytes += payload.size() - 9;
  }
  // Closing writes out what is still buffered; ffmpeg opens this file by name further down and
  // needs all of it.
  std::fclose(file);

  const double player =
      PlayerPicturesPerSecond(pictures, static_cast<int>(width), static_cast<int>(height));

  const std::string out = scratch + "/tavix";
  // Both sizes share the scratch directory, so files left by the first would be counted again for
  // the second.
  std::filesystem::remove_all(out);
  // Camera, day and time have to match BenchRecording, whose start is 08:00:00 on that day. The
  // command's output is discarded to keep it out of the printed figures.
  const std::string exportCommand = "TAVIX_PASSWORD=1234 " TAVIXCTL
                                    " playback export --host 127.0.0.1 --port " +
                                    std::to_string(service->Port()) +
                                    " --user admin --camera 1 --day 20071215 --time 08:00:00 -o " +
                                    out + " >/dev/null 2>&1 </dev/null";
  const double exportSeconds = TimeCommand(exportCommand);
  size_t exported = 0;
  // An export that failed early may have left no directory, and directory_iterator throws on a
  // missing one.
  if (std::filesystem::exists(out)) {
    for (const auto& entry : std::filesystem::directory_iterator(out))
      exported += entry.is_regular_file();
  }

  const std::string ffmpegOut = scratch + "/ffmpeg";
  std::filesystem::remove_all(ffmpegOut);
  // ffmpeg does not create the directory of its output files.
  std::filesystem::create_directories(ffmpegOut);
  const double ffmpegSeconds = TimeCommand("ffmpeg -nostdin -loglevel error -y -i " + stream +
                                           " -q:v 2 " + ffmpegOut + "/out%06d.jpg");
  size_t ffmpegPictures = 0;
  for (const auto& entry : std::filesystem::directory_iterator(ffmpegOut))
    ffmpegPictures += entry.is_regular_file();

  // Only for the printed label: 720x288 is shown as 720x576 because of the line doubling, while
  // 352x288 stays as it is. ffmpeg's pictures keep the recorded height.
  const uint32_t shownHeight =
      width == 720 && (height == 240 || height == 288) ? height * 2 : height;
  std::printf("%ux%u (%u pictures, key every %u, %.1f KiB of MPEG-4, JPEG %ux%u)\n", width, height,
              kPictures, kKeyEvery, streamBytes / 1024.0, width, shownHeight);
  std::printf("  player decode + JPEG, one thread   %8.1f pictures/s\n", player);
  if (exportSeconds > 0) {
    std::printf("  tavixctl playback export           %8.1f pictures/s  (%zu files, %.3f s wall)\n",
                exported / exportSeconds, exported, exportSeconds);
  } else {
    std::printf("  tavixctl playback export           failed\n");
  }
  if (ffmpegSeconds > 0) {
    std::printf("  ffmpeg -q:v 2 (JPEG %ux%u)        %8.1f pictures/s  (%zu files, %.3f s wall)\n",
                width, height, ffmpegPictures / ffmpegSeconds, ffmpegPictures, ffmpegSeconds);
  } else {
    std::printf("  ffmpeg                             failed\n");
  }
  std::fflush(stdout);
  service->Stop();
}

}  // namespace

int main() {
  const std::string scratch =
      (std::filesystem::temp_directory_path() / "tavix_export_bench").string();
  // Clears what an interrupted earlier run may have left.
  std::filesystem::remove_all(scratch);
  std::filesystem::create_directories(scratch);
  RunSize(352, 288, scratch);
  RunSize(720, 288, scratch);
  std::filesystem::remove_all(scratch);
  return 0;
}
