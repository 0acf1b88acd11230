// The toolbar resources: for each toolbar its buttons' command ids, in order. 136 is the main
// frame's command bar; 142 to 170 are the live view's function bars; 175 is remote playback's.
#pragma once

#include <cstdint>
#include <span>

namespace res {

// The main frame's command bar: "Live View", "Tavix Remote Play Back".
inline constexpr int kCommandBarToolbar = 136;
// Remote playback: "Play Selected File" and "Pause Play" (which share one place, one of them
// shown at a time), "Stop Play File", "Exit Rpb", "Snapshot".
inline constexpr int kPlaybackToolbar = 175;

struct ToolbarTemplate {
  int id;
  std::span<const uint32_t> commands;  // each button's command id, whose text is its tooltip
};

// The toolbar of `id`; null when there is none.
const ToolbarTemplate* FindToolbar(int id);

}  // namespace res
