// tavixctl info against the simulated recorder: the facts it prints and every exit code the
// recorder's refusals and faults can cause.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "sim/recorder.h"
#include "tests/support/run_command.h"

namespace {

using Result = testing_support::CommandResult;

// Runs tavixctl with both outputs in `out`, as the user sees them.
Result RunTavixctl(const std::string& arguments, const std::string& password = "1234") {
  // The password reaches tavixctl through its environment, in single quotes so that the shell
  // leaves it as it is; a password holding a single quote would end the quoting early.
  Result r = testing_support::RunCommand("TAVIX_PASSWORD='" + password + "' " TAVIXCTL " " + arguments);
  // Standard error is appended after standard output, not interleaved with it. The tests search
  // for pieces of text, so the order of the two doesn't matter to them.
  r.out += r.err;
  return r;
}

// The port is read back from the running recorder because the configurations here set none. The
// result ends without a space, so whatever a caller appends must begin with one.
std::string Target(const sim::Recorder& recorder) {
  return "--host 127.0.0.1 --port " + std::to_string(recorder.Port()) + " --user admin";
}

TEST(TavixctlInfo, PrintsTheFactsOfBothGenerations) {
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    sim::RecorderConfig config;
    config.generation = generation;
    // The array counts from 0 and the printed entries from 1: index 2 is expected below as entry
    // 3.
    config.cameras[2].name = "Back Yard";
    auto recorder = sim::Recorder::Start(config);
    Result r = RunTavixctl("info " + Target(*recorder) + " --json");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const bool plain = generation == sim::Generation::kPlain;
    EXPECT_NE(r.out.find(plain ? "\"protocol\":\"plain\"" : "\"protocol\":\"tagged\""), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("{\"entry\":3,\"name\":\"Back Yard\","), std::string::npos) << r.out;
    // Comparing the search result with `plain` checks both ways at once: the text must be there
    // for the plain generation and absent for the tagged one.
    EXPECT_EQ(r.out.find("\"4 Channel\"") != std::string::npos, plain) << r.out;
    EXPECT_NE(r.out.find("\"inputs\":16"), std::string::npos) << r.out;
  }
}

// With camera 1 missing, the second entry is camera 3: the number --camera takes.
TEST(TavixctlInfo, CamerasCarryTheNumberThatCameraOptionsTake) {
  for (sim::Generation generation : {sim::Generation::kPlain, sim::Generation::kTagged}) {
    SCOPED_TRACE(generation == sim::Generation::kPlain ? "plain" : "tagged");
    sim::RecorderConfig config;
    config.generation = generation;
    config.cameras[0].present = false;
    auto recorder = sim::Recorder::Start(config);
    Result r = RunTavixctl("info " + Target(*recorder) + " --json");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    const bool plain = generation == sim::Generation::kPlain;
    // Both forms locate the same camera, at index 2: the plain one prints that index as its slot,
    // the tagged one a mask bit, 1 << 2 = 4.
    EXPECT_NE(r.out.find(plain ? "{\"entry\":2,\"name\":\"Camera 3\",\"camera\":3,\"slot\":2}"
                               : "{\"entry\":2,\"name\":\"Camera 3\",\"camera\":3,\"bit\":4}"),
              std::string::npos)
        << r.out;
  }
}

struct ExitCase {
  const char* name;
  // A plain function pointer, so the lambdas in the table can't capture anything.
  void (*configure)(sim::RecorderConfig&);
  std::string password;
  // Appended directly after the user name, hence the leading space in " --timeout 1".
  std::string extra;
  int exitCode;
  const char* message;
};

TEST(TavixctlInfo, ExitCodesOfRefusalsAndFaults) {
  const ExitCase cases[] = {
      {"refused control login", [](sim::RecorderConfig& c) { c.refuseLogin = true; }, "1234", "", 4,
       "Name Or Password Error, Re-Connect Again"},
      {"wrong password", [](sim::RecorderConfig&) {}, "4321", "", 4,
       "Name Or Password Error, Re-Connect Again"},
      {"refused password", [](sim::RecorderConfig& c) { c.refusePassword = true; }, "1234", "", 4,
       "Name Or Password Error, Re-Connect Again"},
      {"refusal hello", [](sim::RecorderConfig& c) { c.generation = sim::Generation::kRefuse; },
       "1234", "", 5, "Too Many Users"},
      {"refused client check", [](sim::RecorderConfig& c) { c.refuseClientCheck = true; }, "1234",
       "", 6, "Server Reject Tavix Client"},
      {"recorder stalls after the hello",
       [](sim::RecorderConfig& c) {
         // The last two values are the count, unused with kAtCode, and the request code at which
         // the recorder falls silent.
         c.faults.push_back({sim::FaultAction::kStall, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 13});
       },
       "1234", " --timeout 1", 7, "Timed Out"},
      // Facts that did not arrive: no "cameras: 0" with exit code 0.
      {"camera list lost",
       [](sim::RecorderConfig& c) {
         // Code 5 is requested after the login, so a connection lost here ends with 1, not with
         // the 3 of a failed connect.
         c.faults.push_back({sim::FaultAction::kDisconnect, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 5});
       },
       "1234", "", 1, "did not send its camera list"},
      {"camera list later than a command may wait",
       [](sim::RecorderConfig& c) {
         // The reply comes 7000 ms late and no --timeout is given; the expected end is the missing
         // list's code 1, not the 7 of a timeout.
         c.faults.push_back({sim::FaultAction::kDelayReply, sim::FaultTrigger::kAtCode, sim::Connection::kMain, 0, 5, 7000});
       },
       "1234", "", 1, "did not send its camera list"},
      {"tagged login refused",
       [](sim::RecorderConfig& c) {
         c.generation = sim::Generation::kTagged;
         c.refuseLogin = true;
       },
       "1234", "", 4, "Name Or Password Error, Re-Connect Again"},
      {"tagged media login refused",
       [](sim::RecorderConfig& c) {
         c.generation = sim::Generation::kTagged;
         // The main login still succeeds here. A refusal on the media connection counts as a
         // failed connect, 3, not as refused credentials, 4.
         c.refuseSideLogin = true;
       },
       "1234", "", 3, "Connected Failed"},
  };
  for (const ExitCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::RecorderConfig config;
    // Set before `configure` runs, so that a case can replace it with another generation.
    config.generation = sim::Generation::kPlain;
    c.configure(config);
    auto recorder = sim::Recorder::Start(config);
    Result r = RunTavixctl("info " + Target(*recorder) + c.extra, c.password);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.out;
    EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
  }
}

TEST(TavixctlInfo, APortWhereNothingListensIsToldAsSuch) {
  uint16_t port = 0;
  {
    // Starting a recorder and stopping it yields a port number that was just free to listen on.
    // The number is copied out first, and the recorder is gone before tavixctl runs.
    auto recorder = sim::Recorder::Start(sim::RecorderConfig{});
    port = recorder->Port();
    recorder->Stop();
  }
  Result r = RunTavixctl("info --host 127.0.0.1 --port " + std::to_string(port) + " --user admin");
  EXPECT_EQ(r.exitCode, 3) << r.out;
  EXPECT_NE(r.out.find("Nothing listens on this port"), std::string::npos) << r.out;
}

TEST(TavixctlInfo, UsageErrors) {
  // No recorder runs in this test. Code 2 rather than 3 shows that the arguments were refused
  // before a connect could fail: a missing host, a port above 65535, an unknown option.
  EXPECT_EQ(RunTavixctl("info --port 1").exitCode, 2);
  EXPECT_EQ(RunTavixctl("info --host 127.0.0.1 --port 70000").exitCode, 2);
  EXPECT_EQ(RunTavixctl("info --host 127.0.0.1 --port 1 --bogus").exitCode, 2);
  Result help = RunTavixctl("info --help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("--timeout"), std::string::npos);
}

}  // namespace
