// Runs a program of the build the way a user's shell would, for tests of the command-line
// programs.
#pragma once

#include <string>

namespace testing_support {

struct CommandResult {
  int exitCode = -1;  // -1: did not run or did not exit normally
  std::string out;    // standard output
  std::string err;    // standard error
};

// Runs `command` with /bin/sh (standard input from /dev/null) and collects both outputs.
CommandResult RunCommand(const std::string& command);

}  // namespace testing_support
