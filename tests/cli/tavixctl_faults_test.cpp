// tavixctl against a recorder that goes wrong at one step of either protocol generation: it
// drops the connection, falls silent, sends a length no message can have, or answers too late.
// Whatever it does, the subcommand that meets it ends with its documented exit code and
// message, within its --timeout and the session's teardown, and the process ends (a program
// that hung would be stopped by `timeout` and fail the case).
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "sim/camera/synthetic_camera.h"
#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using sim::Connection;
using sim::FaultAction;
using sim::FaultTrigger;
using sim::Generation;

// Short, so that the cases that wait it out stay short.
constexpr int kTimeoutSeconds = 2;
// Beyond the timeout: the plain login's settling second before the first command, and the
// teardown's waits for the session's threads and its settling second, with room to spare on a
// busy machine.
constexpr int kBeyondTimeoutMs = 5000;
// A reply this late misses any deadline of the cases.
constexpr uint32_t kTooLateMs = 10000;
// Stops a tavixctl that does not end by itself.
constexpr int kHungSeconds = 30;

constexpr int kConnectFailed = 3;

// How one fault ends the subcommand: exit code and a piece of what it prints. An exit code
// below 0: the fault has no meaning at this step.
struct Outcome {
  int exitCode;
  const char* message;
};
constexpr Outcome kNone{-1, ""};

Outcome Failed(const char* message) {
  return {1, message};
}
Outcome TimedOut(const char* message = "Timed Out") {
  return {7, message};
}

// What each kind of fault at a step comes to.
struct Outcomes {
  Outcome disconnect;
  Outcome stall;
  Outcome malformed;
  Outcome late;  // a reply kTooLateMs late
};

// One step of a session where the recorder can go wrong, and the subcommand that gets there.
struct Step {
  const char* name;
  Generation generation;
  FaultTrigger trigger;
  Connection connection;
  uint32_t number;  // the request's code (at-code), or the frames or pictures sent before
  std::string subcommand;
  FaultAction malformed;  // the malformed length at this step
  Outcomes outcomes;
};

constexpr auto kPlain = Generation::kPlain;
constexpr auto kTagged = Generation::kTagged;
constexpr auto kAtCode = FaultTrigger::kAtCode;
constexpr auto kMain = Connection::kMain;
constexpr auto kControl = Connection::kControlFirst;
constexpr auto kOversize = FaultAction::kOversizeLength;
constexpr auto kShortReply = FaultAction::kShortTaggedReply;

const Outcome kConnectFailedText{kConnectFailed, "Connected Failed"};

// A login message: without its reply the login fails (for the plain credentials it reads as
// refused credentials, for the client check as a rejected client), without its end it times
// out.
Step Login(const char* name, Generation generation, uint32_t code, Connection connection = kMain,
           Outcome failed = kConnectFailedText) {
  return {name,
          generation,
          kAtCode,
          connection,
          code,
          "info",
          generation == kPlain ? kOversize : kShortReply,
          {failed, TimedOut(), failed, TimedOut()}};
}

// A reply after the login that the subcommand needs: without it the subcommand fails saying
// what did not come; past the deadline it says so and "Timed Out". The control channel's
// replies have no length to get wrong.
Step Needed(const char* name, Generation generation, uint32_t code, Connection connection,
            std::string subcommand, const char* missing, const char* missingOnTimeout = nullptr) {
  const char* slow = missingOnTimeout ? missingOnTimeout : missing;
  return {name,
          generation,
          kAtCode,
          connection,
          code,
          std::move(subcommand),
          generation == kPlain ? kOversize : kShortReply,
          {Failed(missing), TimedOut(slow), connection == kControl ? kNone : Failed(missing),
           TimedOut(slow)}};
}

const std::string kStill = "snapshot --still -o {file}";
const std::string kRotated = "snapshot --rotate -o {file}";
const std::string kWatch = "watch --frames 50";
const std::string kOutput = "output --module 1 --output 1";
const char kFirstView[] = "did not answer the selection of the first view";

std::vector<Step> Steps() {
  const Outcome refusedCredentials{4, "Name Or Password Error"};
  const Outcome rejected{6, "Server Reject Tavix Client"};
  const Outcome noGrant{10, "Wait"};
  const Outcomes helloFaults{kConnectFailedText, TimedOut(), kNone, kNone};
  return {
      // Plain login, main connection and control channel.
      {"plain_hello", kPlain, FaultTrigger::kAfterHello, kMain, 0, "info", kOversize, helloFaults},
      Login("plain_login_0", kPlain, 0),
      Login("plain_login_13_key", kPlain, 13),
      Login("plain_login_6_credentials", kPlain, 6, kMain, refusedCredentials),
      Login("plain_login_15_modules", kPlain, 15),
      Login("plain_login_16_inputs", kPlain, 16),
      Login("plain_login_17_outputs", kPlain, 17),
      Login("plain_login_18_input_names", kPlain, 18),
      Login("plain_login_19_output_names", kPlain, 19),
      Login("plain_login_37_client_check", kPlain, 37, kMain, rejected),
      {"plain_control_hello", kPlain, FaultTrigger::kAfterHello, kControl, 0, "info", kOversize,
       helloFaults},
      {"plain_control_login_7",
       kPlain,
       kAtCode,
       kControl,
       7,
       "info",
       kOversize,
       {kConnectFailedText, TimedOut(), kNone, TimedOut()}},
      // Plain replies after the login.
      Needed("plain_camera_list_5", kPlain, 5, kMain, "info", "did not send its camera list"),
      Needed("plain_select_view_14", kPlain, 14, kMain, "info", kFirstView),
      Needed("plain_picture_size_26", kPlain, 26, kMain, "info", kFirstView),
      Needed("plain_quality_22", kPlain, 22, kMain, "info", kFirstView),
      Needed("plain_rotate_27", kPlain, 27, kMain, kRotated, kFirstView),
      Needed("plain_status_32", kPlain, 32, kMain, "status",
             "did not answer the camera status request"),
      Needed("plain_monitor_29", kPlain, 29, kMain, "monitor start",
             "did not answer the monitoring command"),
      // The plain stream: its start, and a fault after a few frames.
      Needed("plain_stream_36", kPlain, 36, kMain, kWatch, "the recorder sent no picture"),
      {"plain_stream_frames",
       kPlain,
       FaultTrigger::kInStream,
       kMain,
       3,
       kWatch,
       kOversize,
       {Failed("Disconnected"), TimedOut(), Failed("Disconnected"), kNone}},
      {"plain_stream_continuation",
       kPlain,
       FaultTrigger::kInStream,
       kMain,
       3,
       kWatch,
       FaultAction::kWrongContinuationCode,
       {kNone, kNone, Failed("Disconnected"), kNone}},
      // The plain still picture: its request, its pieces, its end.
      Needed("plain_still_10", kPlain, 10, kMain, kStill, "sent no still picture"),
      Needed("plain_still_11", kPlain, 11, kMain, kStill, "sent no still picture"),
      Needed("plain_still_12", kPlain, 12, kMain, kStill, "sent no still picture"),
      // The plain input poll.
      Needed("plain_input_poll_20", kPlain, 20, kMain, "inputs --duration 6",
             "did not answer the input status request"),
      // The control channel: the grant of control (a poll nobody answers grants nothing), a
      // camera command, a module request (the module's poll comes first).
      {"plain_control_poll_53",
       kPlain,
       kAtCode,
       kControl,
       53,
       "ptz left",
       kOversize,
       {noGrant, noGrant, kNone, noGrant}},
      Needed("plain_control_command_54", kPlain, 54, kControl, "ptz left",
             "did not answer the camera command"),
      Needed("plain_control_module_100", kPlain, 100, kControl, kOutput,
             "did not answer the output request"),

      // Tagged login on the main, event and media connections.
      {"tagged_hello", kTagged, FaultTrigger::kAfterHello, kMain, 0, "info", kShortReply,
       helloFaults},
      Login("tagged_key_3", kTagged, 3),
      Login("tagged_login_1", kTagged, 1),
      Login("tagged_camera_mask_7", kTagged, 7),
      Login("tagged_name_block_8", kTagged, 8),
      Login("tagged_info_226", kTagged, 226),
      Login("tagged_open_event_176", kTagged, 176),
      {"tagged_event_hello", kTagged, FaultTrigger::kAfterHello, Connection::kEvent, 0, "info",
       kShortReply, helloFaults},
      Login("tagged_event_login_1", kTagged, 1, Connection::kEvent),
      Login("tagged_open_media_18", kTagged, 18),
      {"tagged_media_hello", kTagged, FaultTrigger::kAfterHello, Connection::kMedia, 0, "info",
       kShortReply, helloFaults},
      Login("tagged_media_login_1", kTagged, 1, Connection::kMedia),
      Login("tagged_select_cameras_32", kTagged, 32),
      Login("tagged_start_media_19", kTagged, 19),
      // Tagged requests after the login: the camera's settings, a camera command, an output.
      Needed("tagged_ptz_settings_56", kTagged, 56, kMain, "ptz left",
             "did not send the camera's settings", "did not answer the camera command"),
      Needed("tagged_ptz_command_50", kTagged, 50, kMain, "ptz left",
             "did not answer the camera command"),
      Needed("tagged_output_68", kTagged, 68, kMain, kOutput, "did not answer the output request"),
      // The tagged pictures, after a few.
      {"tagged_pictures",
       kTagged,
       FaultTrigger::kAfterPictures,
       Connection::kMedia,
       3,
       kWatch,
       FaultAction::kOversizeMediaLength,
       {Failed("Disconnect"), TimedOut(), Failed("Disconnect"), kNone}},
      {"tagged_picture_magic",
       kTagged,
       FaultTrigger::kAfterPictures,
       Connection::kMedia,
       3,
       kWatch,
       FaultAction::kBadMediaMagic,
       {kNone, kNone, Failed("Disconnect"), kNone}},
  };
}

struct FaultCase {
  std::string name;
  Generation generation;
  std::vector<sim::Fault> faults;  // none: a recorder that does nothing wrong
  std::string subcommand;
  int timeoutSeconds;
  Outcome outcome;
  int runMs = 0;  // how long the subcommand runs by its own options, besides its waits
};

// Names the case in test listings instead of its bytes.
void PrintTo(const FaultCase& c, std::ostream* out) {
  *out << c.name;
}

std::vector<FaultCase> MatrixCases() {
  std::vector<FaultCase> cases;
  for (const Step& step : Steps()) {
    const struct {
      const char* kind;
      FaultAction action;
      uint32_t value;
      Outcome outcome;
    } faults[] = {
        {"disconnect", FaultAction::kDisconnect, 0, step.outcomes.disconnect},
        {"stall", FaultAction::kStall, 0, step.outcomes.stall},
        {"malformed", step.malformed, 0, step.outcomes.malformed},
        {"late", FaultAction::kDelayReply, kTooLateMs, step.outcomes.late},
    };
    for (const auto& f : faults) {
      if (f.outcome.exitCode < 0) continue;
      const bool atCode = step.trigger == kAtCode;
      sim::Fault fault{f.action, step.trigger, step.connection};
      fault.count = atCode ? 0 : step.number;
      fault.code = atCode ? step.number : 0;
      fault.value = f.value;
      cases.push_back({std::string(step.name) + "_" + f.kind,
                       step.generation,
                       {fault},
                       step.subcommand,
                       kTimeoutSeconds,
                       f.outcome});
    }
  }
  return cases;
}

// A recorder that is slow but answers within the timeout is no fault.
std::vector<FaultCase> InTimeCases() {
  constexpr uint32_t kSlowMs = 500;
  constexpr int kTimeout = 4;
  auto slow = [](Connection connection, uint32_t code) {
    return std::vector<sim::Fault>{
        {FaultAction::kDelayReply, kAtCode, connection, 0, code, kSlowMs}};
  };
  return {
      {"plain_login_13_key_slow",
       kPlain,
       slow(kMain, 13),
       "info",
       kTimeout,
       {0, "protocol: plain"}},
      {"plain_camera_list_5_slow", kPlain, slow(kMain, 5), "info", kTimeout, {0, "cameras: 4"}},
      {"plain_status_32_slow", kPlain, slow(kMain, 32), "status", kTimeout, {0, "01 Recording"}},
      {"plain_still_11_slow", kPlain, slow(kMain, 11), kStill, kTimeout, {0, " bytes"}},
      {"plain_control_command_54_slow",
       kPlain,
       slow(kControl, 54),
       "ptz left",
       kTimeout,
       {0, "left sent"}},
      {"tagged_name_block_8_slow",
       kTagged,
       slow(kMain, 8),
       "info",
       kTimeout,
       {0, "protocol: tagged"}},
      {"tagged_ptz_settings_56_slow",
       kTagged,
       slow(kMain, 56),
       "ptz left",
       kTimeout,
       {0, "left sent"}},
      {"tagged_output_68_slow", kTagged, slow(kMain, 68), kOutput, kTimeout, {0, "forced"}},
  };
}

// A healthy recorder keeps a subcommand that runs longer than the timeout going: the deadline
// bounds each wait for the recorder, not the whole run.
std::vector<FaultCase> OutlastingCases() {
  // 75 pictures at the recorder's 25 a second take three seconds, longer than the timeout.
  const std::string longWatch = "watch --frames 75";
  return {
      {"plain_watch_longer_than_the_timeout",
       kPlain,
       {},
       longWatch,
       kTimeoutSeconds,
       {0, "pictures 75 "},
       3000},
      {"tagged_watch_longer_than_the_timeout",
       kTagged,
       {},
       longWatch,
       kTimeoutSeconds,
       {0, "pictures 75 "},
       3000},
      {"plain_inputs_longer_than_the_timeout",
       kPlain,
       {},
       "inputs --duration 4",
       kTimeoutSeconds,
       {0, ""},
       4000},
      {"plain_ptz_held_longer_than_the_timeout",
       kPlain,
       {},
       "ptz left --hold 3000",
       kTimeoutSeconds,
       {0, "left sent"},
       3000},
      {"tagged_ptz_held_longer_than_the_timeout",
       kTagged,
       {},
       "ptz left --hold 3000",
       kTimeoutSeconds,
       {0, "left sent"},
       3000},
  };
}

std::string TempFile() {
  static std::atomic<int> counter{0};
  return (std::filesystem::temp_directory_path() /
          ("tavix-faults-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + ".jpg"))
      .string();
}

class FaultMatrix : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultMatrix, EndsAsDocumentedWithinItsTimeout) {
  const FaultCase& c = GetParam();
  sim::RecorderConfig config;
  config.generation = c.generation;
  config.faults = c.faults;
  auto recorder = sim::Recorder::Start(config, sim::MakeSyntheticCamera());
  ASSERT_TRUE(recorder);

  std::string subcommand = c.subcommand;
  const std::string file = TempFile();
  if (const size_t at = subcommand.find("{file}"); at != std::string::npos)
    subcommand.replace(at, 6, file);
  const auto start = std::chrono::steady_clock::now();
  testing_support::CommandResult r = testing_support::RunCommand(
      "TAVIX_PASSWORD=1234 timeout -k 2 " + std::to_string(kHungSeconds) + " " TAVIXCTL " " +
      subcommand + " --host 127.0.0.1 --port " + std::to_string(recorder->Port()) +
      " --user admin --timeout " + std::to_string(c.timeoutSeconds));
  const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                           std::chrono::steady_clock::now() - start)
                           .count();
  recorder->Stop();
  std::filesystem::remove(file);

  const std::string shown = r.out + r.err;
  ASSERT_NE(r.exitCode, 124) << "tavixctl did not end by itself\n" << shown;
  EXPECT_EQ(r.exitCode, c.outcome.exitCode) << shown;
  EXPECT_NE(shown.find(c.outcome.message), std::string::npos) << shown;
  if (c.outcome.exitCode == 7) {
    EXPECT_NE(shown.find("Timed Out"), std::string::npos) << shown;
  }
  EXPECT_LE(elapsed, c.timeoutSeconds * 1000 + c.runMs + kBeyondTimeoutMs) << shown;
}

std::string CaseName(const testing::TestParamInfo<FaultCase>& info) {
  std::string name = info.param.name;
  for (char& ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultMatrix, testing::ValuesIn(MatrixCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(SlowButInTime, FaultMatrix, testing::ValuesIn(InTimeCases()), CaseName);
INSTANTIATE_TEST_SUITE_P(Healthy, FaultMatrix, testing::ValuesIn(OutlastingCases()), CaseName);

}  // namespace
