// "tavixctl ptz-check": loads a dome definition as the live view would and prints every command.
#pragma once

#include <span>

namespace cli {

// Runs ptz-check with the arguments after its name. Returns 0 when the definition loaded, 1 when
// the load failed, 2 on a usage error.
int RunPtzCheck(std::span<char* const> arguments);

}  // namespace cli
