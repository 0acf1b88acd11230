// The command line of tavix-recorder-sim.
#pragma once

#include <string>

#include "sim/recorder_config.h"

namespace sim {

struct ProgramOptions {
  RecorderConfig config;
  std::string portFile;  // empty: none
  std::string logPath;   // --log: every client message, one line each ("-": standard error)
  int playbackPort = -1;  // -1: no playback service; 0: any free port
  std::string playbackPortFile;
  bool help = false;
};

// Parses the arguments (without the program name). `password_from_environment` is the value
// of TAVIX_SIM_PASSWORD or null; --password wins over it. On failure returns false and says
// why in `error`.
bool ParseProgramOptions(int argc, const char* const* argv, const char* password_from_environment,
                         ProgramOptions* options, std::string* error);

// The --help text.
const char* ProgramUsage();

}  // namespace sim
