// tavixctl inputs: the alarm inputs the recorder reports as triggered, as "Get Input" lists them.
#pragma once

#include <span>

namespace cli {

int RunInputs(std::span<char* const> arguments);

}  // namespace cli
