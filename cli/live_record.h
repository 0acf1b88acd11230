// tavixctl record: a live view's pictures, as the recorder coded them, into a Matroska or MP4
// file for a while.
#pragma once

#include <span>

namespace cli {

int RunRecord(std::span<char* const> arguments);

}  // namespace cli
