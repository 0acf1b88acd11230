// tavixctl playback export --format mkv|mp4 against the simulated playback service with real
// MPEG-4 recordings, read back by ffprobe and ffmpeg: every picture at the recording's times,
// decoded without an error, upright in both formats whichever way the recorder stores its
// pictures; every payload form; a seek; and the refusals of a file that exists and of masked
// pictures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "sim/playback/playback_service.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#include "tests/playback_export/picture_check.h"
#include "tests/playback_export/upright_check.h"
#include "tests/support/container_probe.h"
#include "tests/support/run_command.h"

namespace {

using sim::playback::PlaybackService;
using testing_support::CommandResult;

// The password goes in through the environment, written as an assignment in front of the program,
// so the command text has to reach a shell. The arguments are appended unquoted: a path with a
// space in it would arrive as two arguments.
CommandResult RunTavixctl(const std::string& arguments) {
  return testing_support::RunCommand("TAVIX_PASSWORD=1234 " TAVIXCTL " " + arguments);
}

// A clock whose hour is not "01", so that the clock box turned upside down never reads like
// the camera-number box the upright check looks for.
std::time_t FixedClock() {
  // The hour depends on the time zone of the machine. In a zone four hours ahead of UTC this start
  // reads 01:20, so the loop steps once, to 02:20. If localtime_r fails, the loop ends and the
  // start is returned as it is.
  std::time_t t = 1200000000;
  std::tm parts{};
  while (localtime_r(&t, &parts) && parts.tm_hour == 1) t += 3600;
  return t;
}

// Starts a service with the default recordings, whose pictures are made with the caller's options.
// The clock is set last, so a clock the caller chose is replaced, which the upright check relies
// on.
std::unique_ptr<PlaybackService> StartService(sim::SyntheticCameraOptions options = {}) {
  options.clock = FixedClock;
  return PlaybackService::Start(sim::playback::DefaultPlaybackConfig(),
                                sim::playback::MakeSyntheticRecordedPictures(options));
}

std::string Target(const PlaybackService& service) {
  return "--host 127.0.0.1 --port " + std::to_string(service.Port()) + " --user admin";
}

// The process id keeps test programs that run side by side apart. Within one run the same name
// gives the same path, so a file left by an earlier case is removed here; otherwise the export
// would refuse it as existing.
std::string FreshFile(const std::string& name) {
  const std::string path =
      testing::TempDir() + "/container_export_" + std::to_string(::getpid()) + "_" + name;
  std::filesystem::remove(path);
  return path;
}

// ffprobe finds `pictures` MPEG-4 pictures of the size over `seconds`, and ffmpeg decodes
// every one of them without an error.
void ExpectPlayable(const std::string& file, int width, int height, int pictures, double seconds,
                    const char* aspect = "1:1") {
  const testing_support::ContainerFacts facts = testing_support::ProbeContainer(file);
  // A failed ASSERT leaves only this helper, so the calling test goes on to its next check.
  ASSERT_TRUE(facts.read) << facts.errors;
  EXPECT_EQ(facts.codec, "mpeg4");
  EXPECT_EQ(facts.width, width);
  EXPECT_EQ(facts.height, height);
  EXPECT_EQ(facts.sampleAspect, aspect);
  EXPECT_EQ(facts.frames, pictures);
  // The duration includes the time the last picture is shown: 25 pictures one second apart make 25
  // seconds, not 24.
  EXPECT_NEAR(facts.duration, seconds, 0.01);
  const testing_support::FullDecode decode = testing_support::DecodeWithFfmpeg(file);
  EXPECT_EQ(decode.exitCode, 0);
  // ffmpeg can report damaged pictures and still exit with 0, so its messages must be empty too.
  EXPECT_EQ(decode.errors, "");
  EXPECT_EQ(decode.frames, pictures);
}

struct RecordingCase {
  const char* time;
  int width, height;
  int pictures;
  double seconds;      // from the recording's start to its end
  // With 1:2 a pixel is twice as high as it is wide, so 720x288 is shown in the shape of 720x576
  // while the stored size stays 720x288.
  const char* aspect;  // field pictures are shown with their lines doubled
};

TEST(TavixctlContainerExport, EveryPictureOfTheRecordingAtItsTimeInBothFormats) {
  const RecordingCase recordings[] = {
      {"15:15:00", 176, 144, 25, 25.0, "1:1"},
      {"17:00:10", 352, 288, 60, 60.0, "1:1"},
      {"10:00:00", 720, 288, 30, 30.0, "1:2"},
  };
  for (const RecordingCase& c : recordings) {
    for (const char* format : {"mkv", "mp4"}) {
      SCOPED_TRACE(std::string(c.time) + " " + format);
      // A new service for each format starts with no open files, so the count checked below
      // belongs to this export alone.
      auto service = StartService();
      ASSERT_TRUE(service);
      const std::string file = FreshFile(std::string("whole.") + format);
      const CommandResult r =
          RunTavixctl("playback export " + Target(*service) + " --camera 1 --day 20071215 --time " +
                      c.time + " --format " + format + " -o " + file + " --json");
      ASSERT_EQ(r.exitCode, 0) << r.err;
      // The three fields are matched as one string, so their order and spacing in the JSON output
      // matter here.
      EXPECT_NE(
          r.out.find("\"pictures\":" + std::to_string(c.pictures) + ",\"first\":0,\"rejected\":0"),
          std::string::npos)
          << r.out;
      EXPECT_NE(r.out.find("\"file\":"), std::string::npos) << r.out;
      ExpectPlayable(file, c.width, c.height, c.pictures, c.seconds, c.aspect);
      tavix_test::ExpectFirstPictureUpright(file, c.width, c.height);
      EXPECT_FALSE(std::filesystem::exists(file + ".part"));
      EXPECT_EQ(service->OpenFileCount(), 0u) << "the recording is closed at the end";
      std::filesystem::remove(file);
    }
  }
}

// A payload form the simulated recorder can send, with the name shown when its case fails.
struct FormCase {
  const char* name;
  sim::PayloadKind form;
};

TEST(TavixctlContainerExport, EveryPayloadFormComesOutAsAStreamAnyDecoderReads) {
  const FormCase forms[] = {
      {"A", sim::PayloadKind::kA},
      {"B", sim::PayloadKind::kB},
      {"C, extended headers", sim::PayloadKind::kC},
      {"D", sim::PayloadKind::kD},
      {"legacy", sim::PayloadKind::kLegacy},
      {"legacy, extended headers", sim::PayloadKind::kLegacyChecksum},
      {"legacy tail chain", sim::PayloadKind::kLegacyTailChain},
      {"new-style trailer, top-down pictures", sim::PayloadKind::kLegacyTrailer},
  };
  for (const FormCase& c : forms) {
    SCOPED_TRACE(c.name);
    sim::SyntheticCameraOptions options;
    options.form = c.form;
    // The same key is given to the export as --scramble-key below; the two must be changed
    // together.
    options.scrambleKey = 0x6B;
    options.taggedBlock = true;
    auto service = StartService(options);
    ASSERT_TRUE(service);
    const std::string file = FreshFile("form.mp4");
    const CommandResult r =
        RunTavixctl("playback export " + Target(*service) +
                    " --camera 1 --day 20071215 --time 15:15:00 --format mp4 --scramble-key 0x6B"
                    " -o " +
                    file);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ExpectPlayable(file, 176, 144, 25, 25.0);
    tavix_test::ExpectFirstPictureUpright(file, 176, 144);
    std::filesystem::remove(file);
  }
}

TEST(TavixctlContainerExport, SeekToBeginsTheFileAtTheKeyPictureBeforeTheTime) {
  auto service = StartService();
  ASSERT_TRUE(service);
  // 60 pictures over 17:00:00-17:01:00, key pictures every 15: 17:00:40 is picture 40, whose
  // span starts at 30.
  const std::string file = FreshFile("seek.mkv");
  const CommandResult r =
      RunTavixctl("playback export " + Target(*service) +
                  " --camera 1 --day 20071215 --time 17:00:00 --seek-to 17:00:40 --format mkv -o " +
                  file + " --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Of the 60 pictures, numbers 30 to 59 are exported: 30 pictures, the first numbered 30.
  EXPECT_NE(r.out.find("\"pictures\":30,\"first\":30,\"rejected\":0"), std::string::npos) << r.out;
  ExpectPlayable(file, 352, 288, 30, 30.0);
  const std::vector<testing_support::PacketFact> packets = testing_support::PacketTimes(file);
  // This has to stop the test, since packets 0 and 29 are read below.
  ASSERT_EQ(packets.size(), 30u);
  EXPECT_TRUE(packets[0].key);
  EXPECT_NEAR(packets[0].time, 0.0, 0.001) << "the file's time starts at its first picture";
  // The last picture is number 59 of the recording; counted from picture 30 at one per second, it
  // lies at 29 seconds.
  EXPECT_NEAR(packets[29].time, 29.0, 0.001);
  std::filesystem::remove(file);
}

TEST(TavixctlContainerExport, AFileThatExistsIsRefusedUnlessForced) {
  auto service = StartService();
  ASSERT_TRUE(service);
  const std::string file = FreshFile("taken.mp4");
  { std::ofstream(file) << "earlier"; }
  const std::string args = "playback export " + Target(*service) +
                           " --camera 1 --day 20071215 --time 15:15:00 --format mp4 -o " + file;
  const CommandResult refused = RunTavixctl(args);
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_NE(refused.err.find("exists (--force replaces it)"), std::string::npos) << refused.err;
  EXPECT_TRUE(service->Received().empty()) << "nothing was asked of the recorder";
  // Still the seven bytes of "earlier", so the refusal left the file's size as it was.
  EXPECT_EQ(std::filesystem::file_size(file), 7u);
  const CommandResult forced = RunTavixctl(args + " --force");
  ASSERT_EQ(forced.exitCode, 0) << forced.err;
  ExpectPlayable(file, 176, 144, 25, 25.0);
  std::filesystem::remove(file);
}

TEST(TavixctlContainerExport, PicturesTheRecorderMasksAreNotExportedUnmasked) {
  sim::SyntheticCameraOptions options;
  options.maskBlock = true;
  // One small mask in a corner is enough for the whole export to be refused.
  options.masks = {{0, 0, 32, 32}};
  auto service = StartService(options);
  ASSERT_TRUE(service);
  const std::string file = FreshFile("masked.mkv");
  const CommandResult r =
      RunTavixctl("playback export " + Target(*service) +
                  " --camera 1 --day 20071215 --time 15:15:00 --format mkv -o " + file);
  // Exit code 1, unlike the 2 of a wrong option or an existing file: the command was well formed,
  // but the recording cannot be exported.
  EXPECT_EQ(r.exitCode, 1) << r.err;
  EXPECT_NE(r.err.find("blacks out parts of the pictures"), std::string::npos) << r.err;
  // Neither the finished name nor the temporary one may remain after the refusal.
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file + ".part"));
  EXPECT_EQ(service->OpenFileCount(), 0u) << "the recording is closed";
}

// No service runs here. The format must be refused before a connection is tried, as a failed
// connection would give another exit code and message.
TEST(TavixctlContainerExport, UsageOfFormat) {
  const std::string base =
      "playback export --host 127.0.0.1 --port 1 --camera 1 --day 20071215 --time 10:00:00 -o x";
  const CommandResult bad = RunTavixctl(base + " --format avi");
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--format must be jpeg, mkv or mp4"), std::string::npos) << bad.err;
  const CommandResult help = RunTavixctl("playback export --help");
  EXPECT_NE(help.out.find("--format jpeg|mkv|mp4"), std::string::npos) << help.out;
}

}  // namespace
