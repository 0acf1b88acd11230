// tavixctl playback export: one recording's pictures as numbered JPEG files.
#pragma once

#include <span>

namespace cli {

int RunPlaybackExport(std::span<char* const> arguments);

// The help lines of the options export adds to list's.
const char* PlaybackExportOptionsHelp();

}  // namespace cli
