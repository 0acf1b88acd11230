// tavixctl status and inputs against the simulated recorder: the camera status view's requests
// and the state words printed from its reply, the input view's polls and the lines of the
// triggered inputs, and both refused by a recorder of the tagged protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using Result = testing_support::CommandResult;

Result RunTavixctl(const std::string& subcommand, const sim::Recorder& recorder,
                   const std::string& options) {
  return testing_support::RunCommand("TAVIX_PASSWORD=1234 " TAVIXCTL " " + subcommand +
                                     " --host 127.0.0.1 --port " + std::to_string(recorder.Port()) +
                                     " --user admin --timeout 10 " + options);
}

sim::RecorderConfig Config(sim::Generation generation) {
  sim::RecorderConfig config;
  config.generation = generation;
  config.framesPerSecond = 5;
  return config;
}

// Codes on the plain main connection after the login, which ends with the client check (37).
std::vector<uint32_t> CodesAfterLogin(const sim::Recorder& recorder) {
  std::vector<uint32_t> codes;
  bool loggedIn = false;
  for (const sim::ClientMessage& m : recorder.Received()) {
    if (m.connection != sim::Connection::kMain) continue;
    if (loggedIn) codes.push_back(m.code);
    if (m.code == 37) loggedIn = true;
  }
  return codes;
}

// The connected sequence, then `code` at least once and nothing else but the stream that may
// have started before the view was switched on.
void ExpectSequenceThen(const sim::Recorder& recorder, uint32_t code) {
  std::vector<uint32_t> codes = CodesAfterLogin(recorder);
  codes.erase(std::remove(codes.begin(), codes.end(), 36u), codes.end());
  ASSERT_GT(codes.size(), 4u);
  EXPECT_EQ(std::vector<uint32_t>(codes.begin(), codes.begin() + 4),
            (std::vector<uint32_t>{5, 14, 26, 22}));
  for (size_t i = 4; i < codes.size(); ++i) EXPECT_EQ(codes[i], code) << "request " << i;
}

TEST(TavixctlStatus, PrintsTheStateWordsOfTheFirstReply) {
  struct Case {
    const char* options;
    const char* expected;  // the whole standard output
  };
  // Cameras 1-5 in states 3, 0, 2, 1, 7; the recorder has no more cameras, so 6-16 are 0.
  std::string text = "01 Recording\n02 Normal\n03 Lost\n04 Inactive\n05 7\n";
  std::string json =
      "{\"cameras\":[{\"camera\":1,\"state\":\"Recording\"},{\"camera\":2,\"state\":\"Normal\"},"
      "{\"camera\":3,\"state\":\"Lost\"},{\"camera\":4,\"state\":\"Inactive\"},"
      "{\"camera\":5,\"state\":\"7\"}";
  for (int camera = 6; camera <= 16; ++camera) {
    char line[32];
    std::snprintf(line, sizeof line, "%02d Normal\n", camera);
    text += line;
    json += ",{\"camera\":" + std::to_string(camera) + ",\"state\":\"Normal\"}";
  }
  json += "]}\n";
  const Case cases[] = {{"", text.c_str()}, {"--json --camera 2", json.c_str()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    config.cameras = sim::DefaultCameras(5);
    const uint8_t states[] = {3, 0, 2, 1, 7};
    for (size_t i = 0; i < 5; ++i) config.cameras[i].status = states[i];
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("status", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, c.expected);
    recorder->Stop();
    ExpectSequenceThen(*recorder, 32);
  }
}

TEST(TavixctlStatus, TheInputsPrintOneLinePerTriggeredInput) {
  struct Case {
    const char* options;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"--duration 2",
       {"2024/03/07 09:05:01 (Module 01) Door", "2024/03/07 09:05:01 (Module 01) Input 3",
        "2024/03/07 09:05:01 (Module 02) Input 16", "2025/12/31 23:59:59 (Module 01) Window"}},
      {"--duration 2 --json",
       {"{\"date\":\"2024/03/"
        "07\",\"time\":\"09:05:01\",\"module\":1,\"input\":1,\"name\":\"Door\"}",
        "{\"date\":\"2024/03/07\",\"time\":\"09:05:01\",\"module\":1,\"input\":3,"
        "\"name\":\"Input 3\"}",
        "{\"date\":\"2024/03/07\",\"time\":\"09:05:01\",\"module\":2,\"input\":16,"
        "\"name\":\"Input 16\"}",
        "{\"date\":\"2025/12/31\",\"time\":\"23:59:59\",\"module\":1,\"input\":2,"
        "\"name\":\"Window\"}"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    sim::RecorderConfig config = Config(sim::Generation::kPlain);
    config.ioModules.resize(2);
    config.ioModules[0].inputNames = {"Door", "Window"};
    sim::InputReport first;
    first.moduleBits[0] = 0b101;
    first.moduleBits[1] = 0x8000;
    first.time = {2024, 3, 4, 7, 9, 5, 1, 0};
    sim::InputReport quiet;  // nothing has changed: year 0, nothing printed
    sim::InputReport second;
    second.moduleBits[0] = 0b10;
    second.time = {2025, 12, 3, 31, 23, 59, 59, 0};
    config.inputReports = {first, quiet, second};
    auto recorder = sim::Recorder::Start(config);
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl("inputs", *recorder, c.options);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::string expected;
    for (const std::string& line : c.lines) expected += line + "\n";
    EXPECT_EQ(r.out, expected);
    recorder->Stop();
    ExpectSequenceThen(*recorder, 20);
    // About every 300 ms for two seconds; the reports after the third say nothing changed.
    const std::vector<uint32_t> codes = CodesAfterLogin(*recorder);
    EXPECT_GE(std::count(codes.begin(), codes.end(), 20u), 4);
  }
}

TEST(TavixctlStatus, ATaggedRecorderOffersNeither) {
  const char* cases[][2] = {{"status", ""}, {"inputs", "--duration 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c[0]);
    auto recorder = sim::Recorder::Start(Config(sim::Generation::kTagged));
    ASSERT_TRUE(recorder);
    const Result r = RunTavixctl(c[0], *recorder, c[1]);
    EXPECT_EQ(r.exitCode, 2) << r.err;
    EXPECT_NE(r.err.find("not offered by this recorder"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}

}  // namespace
