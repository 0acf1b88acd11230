// The table of tavixctl's subcommands.
#pragma once

#include <span>
#include <string_view>

#include "cli/exit_codes.h"

namespace cli {

// One subcommand: its name on the command line, a one-line summary for "tavixctl --help", and
// the function that runs it with the arguments after its name. Runs on the main thread.
struct Subcommand {
  std::string_view m_name;
  std::string_view m_summary;
  int (*m_run)(std::span<char* const> arguments);
};

// Every subcommand, in the order the help lists them.
std::span<const Subcommand> Subcommands();

// The subcommand called `name`, or null.
const Subcommand* FindSubcommand(std::string_view name);

}  // namespace cli
