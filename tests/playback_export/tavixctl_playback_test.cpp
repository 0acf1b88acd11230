// tavixctl playback list and export against the simulated playback service with real
// MPEG-4 recordings: the listing, the exported pictures, the requests on the wire, seeking
// and every exit code the service's refusals and faults can cause.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/run_command.h"
#include "sim/playback/playback_service.h"
#include "sim/playback/recorded_pictures.h"
#include "sim/playback/synthetic_recorded_pictures.h"
#include "tests/playback_export/picture_check.h"

namespace {

using sim::playback::PlaybackConfig;
using sim::playback::PlaybackMessage;
using sim::playback::PlaybackService;
using sim::playback::ReplyFault;

using Result = testing_support::CommandResult;

Result RunTavixctl(const std::string& arguments, const std::string& password = "1234") {
  return testing_support::RunCommand("TAVIX_PASSWORD='" + password + "' " TAVIXCTL " " + arguments);
}

// The pictures show a fixed clock whose hour is not "01", so that the clock box, turned
// upside down, never reads like the camera-number box "01" the upright check looks for.
std::time_t FixedClock() {
  std::time_t t = 1200000000;
  std::tm parts{};
  while (localtime_r(&t, &parts) && parts.tm_hour == 1) t += 3600;
  return t;
}

// Real pictures 2064 wide, whatever width the recording announces: more than the player (at
// most 2048) sets up for, so none of them can be shown.
class TooWidePictures final : public sim::playback::RecordedPictures {
 public:
  std::vector<uint8_t> Picture(const sim::playback::PictureRequest& request) override {
    sim::playback::PictureRequest wide = request;
    wide.width = 2064;
    return m_pictures->Picture(wide);
  }

 private:
  std::unique_ptr<sim::playback::RecordedPictures> m_pictures =
      sim::playback::MakeSyntheticRecordedPictures();
};

std::unique_ptr<PlaybackService> StartService(
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig(), bool too_wide = false) {
  if (too_wide) return PlaybackService::Start(std::move(config), std::make_unique<TooWidePictures>());
  sim::SyntheticCameraOptions options;
  options.clock = FixedClock;
  return PlaybackService::Start(std::move(config),
                                sim::playback::MakeSyntheticRecordedPictures(options));
}

std::string Target(const PlaybackService& service) {
  return "--host 127.0.0.1 --port " + std::to_string(service.Port()) + " --user admin";
}

std::string FreshFolder(const std::string& name) {
  const std::string folder =
      testing::TempDir() + "/playback_export_" + name + "_" + std::to_string(::getpid());
  std::filesystem::remove_all(folder);
  return folder;
}

size_t FileCount(const std::string& folder) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    count += entry.is_regular_file();
  return count;
}

std::string PictureFile(const std::string& folder, int index) {
  char name[32];
  std::snprintf(name, sizeof name, "/%06d.jpg", index);
  return folder + name;
}

TEST(TavixctlPlayback, ListShowsCamerasDaysAndTimesAsTheDialogDoes) {
  auto service = StartService();
  ASSERT_TRUE(service);
  Result r = RunTavixctl("playback list " + Target(*service) + " --day 20071215 --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  // Cameras 3, 7 and 16 have no name and are not listed; 2007121 is not a date of the tree.
  EXPECT_NE(r.out.find("{\"number\":1,\"name\":\"CAM01\"},{\"number\":2,\"name\":\"CAM02\"},"
                       "{\"number\":4,\"name\":\"CAM04\"}"),
            std::string::npos)
      << r.out;
  EXPECT_EQ(r.out.find("\"number\":3,"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"days\":[20061230,20071201,20071215]"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("\"times\":[\"15:15:00\",\"17:00:00\",\"10:00:00\",\"00:00:00(Day Light Save)\","
                 "\"17:30:00(Day Light Save)\"]"),
      std::string::npos)
      << r.out;

  Result text =
      RunTavixctl("playback list " + Target(*service) + " --camera 2 --recorder-kind video-server");
  ASSERT_EQ(text.exitCode, 0) << text.err;
  EXPECT_NE(text.out.find("days of camera 2\n  20071215\n"), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("   4 CAM04\n"), std::string::npos) << text.out;
  // The camera query went out for camera 2 with the recorder kind of a video server.
  bool askedCamera2 = false;
  for (const PlaybackMessage& m : service->Received()) {
    if (m.Is(5, 17) && m.Byte(64) == 2 && m.Byte(66) == 1) askedCamera2 = true;
  }
  EXPECT_TRUE(askedCamera2);
}

struct ExportCase {
  const char* time;
  int width;  // recorded size
  int height;
  int rowRepeat;  // the player's doubling of field recordings
  int pictures;
  const char* day = "20071215";
};

// Checks the batches of one export: every ReadFrames asks for at most 10 pictures numbered on
// from the previous batch, from `first` to the end; the file is closed and a Hello follows.
void ExpectBatchesAndClose(const std::vector<PlaybackMessage>& log, uint32_t first,
                           uint32_t pictures) {
  uint32_t next = first;
  size_t lastRead = 0, close = 0, hello = 0;
  for (size_t i = 0; i < log.size(); ++i) {
    const PlaybackMessage& m = log[i];
    if (m.Is(0, 3)) {
      const std::vector<uint16_t> numbers = m.FrameNumbers();
      EXPECT_LE(numbers.size(), 10u);
      for (uint16_t number : numbers) EXPECT_EQ(number, next++);
      lastRead = i;
    } else if (m.Is(0, 1)) {
      close = i;
    } else if (m.Is(4, 0)) {
      hello = i;
    }
  }
  EXPECT_EQ(next, pictures);
  EXPECT_GT(close, lastRead);
  EXPECT_GT(hello, close);
}

TEST(TavixctlPlayback, ExportWritesEveryPictureUprightAndClosesTheFile) {
  const ExportCase cases[] = {
      {"15:15:00", 176, 144, 1, 25},
      {"17:00:10", 352, 288, 1, 60},
      {"10:00:00", 720, 288, 2, 30},
      {"17:30:05", 720, 240, 2, 10},
      // Set up as 352 wide; the pictures are 360 wide, and the player sets up again for them.
      {"09:00:00", 360, 240, 1, 8, "20061230"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.time);
    auto service = StartService();
    ASSERT_TRUE(service);
    const std::string folder =
        FreshFolder(std::to_string(c.width) + "x" + std::to_string(c.height));
    Result r =
        RunTavixctl("playback export " + Target(*service) + " --camera 1 --day " + c.day +
                    " --time " + c.time + " -o " + folder + " --json");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(
        r.out.find("\"pictures\":" + std::to_string(c.pictures) + ",\"first\":0,\"rejected\":0"),
        std::string::npos)
        << r.out;
    const std::string day(c.day);
    const std::string start = day.substr(0, 4) + "/" + day.substr(4, 2) + "/" + day.substr(6, 2);
    EXPECT_NE(r.out.find("\"start\":\"" + start + " "), std::string::npos) << r.out;
    ASSERT_EQ(FileCount(folder), static_cast<size_t>(c.pictures));
    for (int i = 0; i < c.pictures; ++i) {
      tavix_test::DecodedJpeg picture;
      ASSERT_TRUE(tavix_test::DecodeJpegFile(PictureFile(folder, i), &picture)) << i;
      const double upright =
          tavix_test::NumberBoxDifference(picture, c.width, c.height, c.rowRepeat, 0, false);
      const double flipped =
          tavix_test::NumberBoxDifference(picture, c.width, c.height, c.rowRepeat, 0, true);
      EXPECT_LT(upright, 20.0) << "picture " << i;
      EXPECT_GT(flipped, upright + 20.0) << "picture " << i;
    }
    ExpectBatchesAndClose(service->Received(), 0, static_cast<uint32_t>(c.pictures));
    EXPECT_EQ(service->OpenFileCount(), 0u);
  }
}

TEST(TavixctlPlayback, SeekToExportsFromTheKeyPictureBeforeTheTime) {
  auto service = StartService();
  ASSERT_TRUE(service);
  // 60 pictures over 17:00:00-17:01:00, key pictures every 15: 17:00:40 is picture 40, whose
  // span starts at 30.
  const std::string folder = FreshFolder("seek");
  Result r = RunTavixctl("playback export " + Target(*service) +
                         " --camera 1 --day 20071215 --time 17:00:00 --seek-to 17:00:40 -o " +
                         folder + " --json");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("\"pictures\":30,\"first\":30,\"rejected\":0"), std::string::npos) << r.out;
  EXPECT_EQ(FileCount(folder), 30u);
  tavix_test::DecodedJpeg picture;
  ASSERT_TRUE(tavix_test::DecodeJpegFile(PictureFile(folder, 0), &picture));
  EXPECT_LT(tavix_test::NumberBoxDifference(picture, 352, 288, 1, 0, false), 20.0);

  const std::vector<PlaybackMessage> log = service->Received();
  size_t seek = log.size();
  for (size_t i = 0; i < log.size(); ++i) {
    if (log[i].Is(0, 5)) seek = i;
  }
  ASSERT_LT(seek, log.size());
  EXPECT_EQ(log[seek].U16(72 + 8), 17);  // the hour of the wanted time
  std::vector<PlaybackMessage> after(log.begin() + static_cast<long>(seek), log.end());
  ExpectBatchesAndClose(after, 30, 60);
}

// A folder that holds files already is refused, so that no file of an earlier, longer export
// stays beside the new ones unnoticed; --force writes into it all the same.
TEST(TavixctlPlayback, ExportRefusesAFolderThatHoldsFilesUnlessForced) {
  auto service = StartService();
  ASSERT_TRUE(service);
  const std::string folder = FreshFolder("taken");
  std::filesystem::create_directories(folder);
  { std::ofstream(PictureFile(folder, 99)) << "earlier"; }
  const std::string args = "playback export " + Target(*service) +
                           " --camera 1 --day 20071215 --time 15:15:00 -o " + folder;
  Result refused = RunTavixctl(args);
  EXPECT_EQ(refused.exitCode, 2) << refused.err;
  EXPECT_NE(refused.err.find("not empty"), std::string::npos) << refused.err;
  EXPECT_EQ(FileCount(folder), 1u) << "nothing written";
  Result forced = RunTavixctl(args + " --force");
  EXPECT_EQ(forced.exitCode, 0) << forced.err;
  EXPECT_EQ(FileCount(folder), 26u) << "the 25 pictures beside the earlier file";
}

struct FailureCase {
  const char* name;
  void (*configure)(PlaybackConfig&);
  bool stopService;  // nothing listens on the port
  std::string password;
  std::string arguments;
  int exitCode;
  const char* message;
  bool tooWidePictures = false;  // the pictures are wider than any player sets up for
};

TEST(TavixctlPlayback, ExitCodesOfRefusalsAndFaults) {
  auto none = [](PlaybackConfig&) {};
  const std::string exportArgs =
      " export --camera 1 --day 20071215 --time 17:00:00 -o " + FreshFolder("fail");
  const FailureCase cases[] = {
      {"nothing listens", none, true, "1234", " list", 3, "Connect Failed"},
      {"wrong password", none, false, "4321", " list", 4, "Login Failed"},
      {"old recorder", [](PlaybackConfig& c) { c.version = 4; }, false, "1234", " list", 8,
       "Server Version Error"},
      {"camera query lost",
       [](PlaybackConfig& c) {
         c.faults.push_back({5, 17, 2, ReplyFault::Action::kClose});
       },
       false, "1234", " list", 9, "Open DB Failed"},
      {"no recording at that time", none, false, "1234",
       " export --camera 1 --day 20071215 --time 03:00:00 -o " + FreshFolder("none"), 9,
       "holds that time"},
      {"hello withheld",
       [](PlaybackConfig& c) {
         c.faults.push_back({4, 0, 0, ReplyFault::Action::kWithhold});
       },
       false, "1234", " list --timeout 1", 7, "Timed Out"},
      {"open file withheld",
       [](PlaybackConfig& c) {
         c.faults.push_back({0, 0, 0, ReplyFault::Action::kWithhold});
       },
       false, "1234", exportArgs + " --timeout 1", 7, "Timed Out"},
      {"connection lost while reading",
       [](PlaybackConfig& c) {
         c.faults.push_back({0, 3, 0, ReplyFault::Action::kClose});
       },
       false, "1234", exportArgs, 1, "Disconnected"},
      {"no picture decodes", none, false, "1234",
       " export --camera 1 --day 20071215 --time 15:15:00 -o " + FreshFolder("undecodable"), 1,
       "could be decoded", true},
      {"camera without a name", none, false, "1234", " list --camera 3", 2, "no camera 3"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    PlaybackConfig config = sim::playback::DefaultPlaybackConfig();
    c.configure(config);
    auto service = StartService(config, c.tooWidePictures);
    ASSERT_TRUE(service);
    const std::string target = Target(*service);
    if (c.stopService) service->Stop();
    Result r = RunTavixctl("playback" + c.arguments + " " + target, c.password);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // One line of the program's own text.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
}

TEST(TavixctlPlayback, UsageAndHelp) {
  EXPECT_EQ(RunTavixctl("playback").exitCode, 2);
  EXPECT_EQ(RunTavixctl("playback export --host 127.0.0.1 --port 1 --camera 1 --day 20071215 -o x")
                .exitCode,
            2);
  EXPECT_EQ(RunTavixctl("playback list --host 127.0.0.1 --port 1 --day 2007121").exitCode, 2);
  EXPECT_EQ(RunTavixctl("playback list --host 127.0.0.1 --port 1 --recorder-kind nvr").exitCode, 2);
  const char* options[] = {"--camera",        "--day",  "--time", "-o",     "--seek-to",
                           "--recorder-kind", "--host", "--port", "--user", "--password-stdin",
                           "--timeout",       "--json"};
  Result help = RunTavixctl("playback --help");
  EXPECT_EQ(help.exitCode, 0);
  for (const char* option : options) EXPECT_NE(help.out.find(option), std::string::npos) << option;
  Result exportHelp = RunTavixctl("playback export --help");
  EXPECT_EQ(exportHelp.exitCode, 0);
  for (const char* option : options)
    EXPECT_NE(exportHelp.out.find(option), std::string::npos) << option;
  Result listHelp = RunTavixctl("playback list --help");
  EXPECT_EQ(listHelp.exitCode, 0);
  EXPECT_NE(listHelp.out.find("--day"), std::string::npos);
}

}  // namespace
