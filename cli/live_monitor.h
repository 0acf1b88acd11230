// tavixctl monitor: the monitoring bar's commands.
#pragma once

#include <span>

namespace cli {

int RunMonitor(std::span<char* const> arguments);

}  // namespace cli
