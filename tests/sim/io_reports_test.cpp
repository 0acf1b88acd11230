// The simulator's alarm inputs and camera states as its command line sets them, and as a
// client polling codes 20 and 32 sees them change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "sim/program_options.h"
#include "sim/recorder.h"
#include "tests/sim/raw_client.h"

namespace {

using simtest::RawClient;

// Covers alarm inputs and camera states twice: as the command line turns into a configuration, and
// as a connected client sees them change. The option tests go through Parse and need no recorder.
// The report tests start a recorder through PlainRecorder, read its 16-byte hello and then poll
// with Ask, one request and one reply at a time. Since the changes depend on time, those tests
// poll until they have seen enough or five seconds have passed.
bool Parse(std::vector<const char*> args, sim::ProgramOptions* options, std::string* error) {
  return sim::ParseProgramOptions(static_cast<int>(args.size()), args.data(), nullptr, options,
                                  error);
}

TEST(SimInputOptions, ReportsAndStatesFromTheCommandLine) {
  sim::ProgramOptions options;
  std::string error;
  ASSERT_TRUE(Parse(
      {"--cameras", "6", "--camera-status", "3,0,2,1,7", "--status-change-ms", "500",
       "--input-report", "1:0x5", "--input-report", "2:1,8:0x8000", "--input-report-every", "2000"},
      &options, &error))
      << error;
  const sim::RecorderConfig& config = options.config;
  const uint8_t states[] = {3, 0, 2, 1, 7, 3};  // the sixth keeps the default
  for (size_t k = 0; k < 6; ++k) EXPECT_EQ(config.cameras[k].status, states[k]) << k;
  EXPECT_EQ(config.statusChangeIntervalMs, 500u);
  ASSERT_EQ(config.inputReports.size(), 2u);
  // Modules count from 1 on the command line and from 0 in moduleBits, so "1:0x5" lands in entry 0
  // and "8:0x8000" in entry 7. Each --input-report adds a report of its own.
  EXPECT_EQ(config.inputReports[0].moduleBits[0], 0x5);
  EXPECT_EQ(config.inputReports[1].moduleBits[1], 0x1);
  EXPECT_EQ(config.inputReports[1].moduleBits[7], 0x8000);
  EXPECT_EQ(config.inputReports[1].time[0], 0) << "the simulator's clock";
  EXPECT_EQ(config.inputReportIntervalMs, 2000u);
}

TEST(SimInputOptions, BadValuesAreRefused) {
  // Modules 0 and 9 lie outside 1 to 8, 0x10000 does not fit into 16 bits, and 256 does not fit
  // into a byte. A report without any bit set is refused too, as are more states than cameras.
  const std::vector<std::vector<const char*>> cases = {
      {"--input-report", "0:1"},       {"--input-report", "9:1"},
      {"--input-report", "1:0x10000"}, {"--input-report", "1:0"},
      {"--input-report", "1"},         {"--input-report-every", "0"},
      {"--camera-status", "3,256"},    {"--cameras", "2", "--camera-status", "1,1,1"},
      {"--status-change-ms", "x"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(std::string(args[0]) + " " + args.back());
    sim::ProgramOptions options;
    std::string error;
    EXPECT_FALSE(Parse(args, &options, &error));
    EXPECT_FALSE(error.empty());
  }
}

std::unique_ptr<sim::Recorder> PlainRecorder(sim::RecorderConfig config) {
  config.generation = sim::Generation::kPlain;
  config.eventIntervalMs = 0;
  return sim::Recorder::Start(std::move(config));
}

std::vector<uint8_t> Ask(RawClient& client, uint32_t code) {
  if (!client.SendPlain(code)) return {};
  auto reply = client.ReadPlain();
  // A failed request gives an empty payload, which the callers catch by its size or its content.
  return reply ? reply->payload : std::vector<uint8_t>{};
}

TEST(SimInputReports, ChangingStatesMoveOnByOneWithTime) {
  sim::RecorderConfig config;
  config.cameras = sim::DefaultCameras(3);
  config.cameras[0].status = 3;
  config.cameras[1].status = 0;
  config.cameras[2].status = 9;  // unknown: not part of the round
  config.statusChangeIntervalMs = 300;
  auto recorder = PlainRecorder(config);
  ASSERT_NE(recorder, nullptr);
  RawClient client(recorder->Port());
  ASSERT_TRUE(client.Read(16));
  const std::vector<uint8_t> first = Ask(client, 32);
  ASSERT_EQ(first.size(), 16u);
  std::vector<uint8_t> now = first;
  const uint32_t start = platform::TickCount();
  while (now == first && platform::TicksSince(start) < 5000) {
    platform::SleepMs(50);
    now = Ask(client, 32);
  }
  ASSERT_NE(now, first) << "the states changed";
  // Both known states moved on by the same number of steps; the unknown one stayed.
  const int steps = (now[1] - first[1] + 4) % 4;
  // Adding 4 before the remainder keeps the difference from going negative when a state wraps. If
  // the states go from 3 and 0 to 0 and 1, steps is (1 - 0 + 4) % 4 = 1, and the first camera must
  // show (3 + 1) % 4 = 0.
  EXPECT_NE(steps, 0);
  EXPECT_EQ(now[0], (first[0] + steps) % 4);
  EXPECT_EQ(now[2], 9);
}

uint16_t Module1Bits(const std::vector<uint8_t>& payload) {
  // A payload that is too short gives 0xFFFF and not 0, so a failed poll is not taken for "nothing
  // new": it ends up in the list of reports and spoils the final comparison.
  return payload.size() >= 38 ? live::GetU16(payload.data() + 4) : 0xFFFF;
}
uint16_t Year(const std::vector<uint8_t>& payload) {
  return payload.size() >= 38 ? live::GetU16(payload.data() + 22) : 0xFFFF;
}

TEST(SimInputReports, RepeatedReportsComeRoundAgainWithNothingBetween) {
  sim::RecorderConfig config;
  sim::InputReport a, b;
  a.moduleBits[0] = 0x1;
  b.moduleBits[0] = 0x2;
  config.inputReports = {a, b};
  config.inputReportIntervalMs = 200;
  auto recorder = PlainRecorder(config);
  ASSERT_NE(recorder, nullptr);
  RawClient client(recorder->Port());
  ASSERT_TRUE(client.Read(16));
  std::vector<uint16_t> reports;
  int nothing = 0;
  const uint32_t start = platform::TickCount();
  while (reports.size() < 3 && platform::TicksSince(start) < 5000) {
    const std::vector<uint8_t> status = Ask(client, 20);
    // A year of 0 marks a reply without a report, and such a reply must not have any input bits
    // set either.
    if (Year(status) == 0) {
      ++nothing;
      EXPECT_EQ(Module1Bits(status), 0);
    } else {
      reports.push_back(Module1Bits(status));
    }
    // Polling every 20 ms against a report interval of 200 ms leaves room for several empty
    // replies between two reports.
    platform::SleepMs(20);
  }
  // Two reports are configured, so the third one seen must be the first again. A report handed out
  // twice in a row would show up here as a repeated number.
  EXPECT_EQ(reports, (std::vector<uint16_t>{1, 2, 1}));
  EXPECT_GT(nothing, 0) << "between two reports the recorder has nothing new";
}

}  // namespace
