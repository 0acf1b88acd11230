// The simulator's command line for camera control: the grant of control and the cameras' dome
// protocols, in any order with the camera count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/program_options.h"

namespace {

// Feeds argument lists to the simulator's option parser and compares the resulting configuration
// with a table. Each row gives the arguments, whether they parse and, if so, the expected grant,
// poll count and protocol per camera. Rows that must be refused are checked for nothing further,
// so their remaining fields are placeholders.
struct OptionCase {
  std::vector<const char*> args;
  bool parses;
  sim::ControlGrant grant;
  uint32_t polls;
  std::vector<std::string> protocols;  // of cameras 1.., "none" for a camera without PTZ
};

TEST(ControlOptions, GrantAndDomeProtocolsReachTheConfiguration) {
  const OptionCase cases[] = {
      {{}, true, sim::ControlGrant::kGranted, 0, {"PELCO-D", "PELCO-D"}},
      {{"--control-grant", "withheld"}, true, sim::ControlGrant::kWithheld, 0, {"PELCO-D"}},
      {{"--control-grant", "withdrawn:3"}, true, sim::ControlGrant::kWithdrawn, 3, {"PELCO-D"}},
      {{"--ptz-protocol", "PELCO-P,none", "--cameras", "3"}, true, sim::ControlGrant::kGranted, 0,
       {"PELCO-P", "none", "PELCO-D"}},
      {{"--control-grant", "sometimes"}, false, sim::ControlGrant::kGranted, 0, {}},
      {{"--control-grant", "withdrawn:x"}, false, sim::ControlGrant::kGranted, 0, {}},
  };
  for (const OptionCase& c : cases) {
    // Each row with arguments has at least two, so args[1] exists.
    SCOPED_TRACE(c.args.empty() ? "defaults" : std::string(c.args[0]) + " " + c.args[1]);
    sim::ProgramOptions options;
    std::string error;
    const bool parsed = sim::ParseProgramOptions(static_cast<int>(c.args.size()), c.args.data(),
                                                 nullptr, &options, &error);
    ASSERT_EQ(parsed, c.parses) << error;
    if (!parsed) continue;
    EXPECT_EQ(options.config.controlGrant, c.grant);
    EXPECT_EQ(options.config.controlPollsBeforeWithdrawal, c.polls);
    // Only the listed cameras are compared. The row with three cameras names two protocols, so its
    // third camera must keep the default PELCO-D. at() throws if there are fewer cameras than
    // listed protocols.
    for (size_t i = 0; i < c.protocols.size(); ++i) {
      const sim::CameraConfig& camera = options.config.cameras.at(i);
      EXPECT_EQ(camera.hasPtz, c.protocols[i] == "none" ? 0u : 1u) << i;
      if (camera.hasPtz) {
        EXPECT_EQ(camera.ptzProtocol, c.protocols[i]) << i;
      }
    }
  }
}

}  // namespace
