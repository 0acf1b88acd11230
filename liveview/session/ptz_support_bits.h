// The function bars of a tagged session's camera: the recorder reports no capability bits in
// that protocol, so the camera's dome definition stands in for the pan/tilt/zoom ones.
#pragma once

#include <cstdint>

#include "live/live_session.h"
#include "ptz/dispatch/ptz_support.h"

namespace liveview {

// The pan/tilt/zoom capability bits (0 home, 1 auto focus, 2 tilt, 3 pan, 4 zoom, 5 focus,
// 6 auto move, 7 presets) that `support` stands for; none for a camera without pan/tilt/zoom.
uint32_t PtzCapabilityBits(const ptz::PtzSupport& support);
inline constexpr uint32_t kPtzCapabilityMask = 0xFF;

// Replaces the session's pan/tilt/zoom capability bits by those of `support` and keeps the
// others, so that the bars show the buttons the camera has. Any thread.
void PublishPtzSupport(live::LiveSession& session, const ptz::PtzSupport& support);

}  // namespace liveview
