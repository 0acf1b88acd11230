// tavixctl ptz: one camera-control command, as its button sends it.
#pragma once

#include <span>

namespace cli {

int RunPtz(std::span<char* const> arguments);

}  // namespace cli
