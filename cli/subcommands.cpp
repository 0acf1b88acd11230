// The table of tavixctl's subcommands.
#include "cli/subcommands.h"

#include "cli/ptz_check.h"

namespace cli {

namespace {

constexpr Subcommand kSubcommands[] = {
    {"ptz-check", "load a dome definition as the live view would and print its commands",
     RunPtzCheck},
};

}  // namespace

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& subcommand : kSubcommands) {
    if (subcommand.m_name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace cli
