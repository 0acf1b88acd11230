// tavixctl status: the recording state of cameras 1 to 16, as "View Camera Status" shows it.
#pragma once

#include <span>

namespace cli {

int RunStatus(std::span<char* const> arguments);

}  // namespace cli
