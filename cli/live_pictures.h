// tavixctl snapshot and watch: pictures of a live view without a window.
#pragma once

#include <span>

namespace cli {

int RunSnapshot(std::span<char* const> arguments);
int RunWatch(std::span<char* const> arguments);

}  // namespace cli
