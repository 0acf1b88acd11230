// tavixctl info: the recorder's facts after a login like the live view's.
#pragma once

#include <span>

namespace cli {

int RunInfo(std::span<char* const> arguments);

}  // namespace cli
