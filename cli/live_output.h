// tavixctl output: forcing one output of an I/O module, as "Force Output" does.
#pragma once

#include <span>

namespace cli {

int RunOutput(std::span<char* const> arguments);

}  // namespace cli
