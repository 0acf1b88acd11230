// Forcing one output of an I/O module, in either protocol generation.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace ptz {

// Pulses output `n` (1..16, counted from 1) of module `module` (1..8). Plain protocol: one
// module request (message 100, action n + 30) over the control channel, only while the
// recorder grants control, a channel exists and a module is given; its status becomes the
// session's control status. Tagged protocol: code 68 with the output on, then off (the module
// is not part of that message; n above 32 sends nothing). Waits for "ClientMutexPtz" as the
// camera commands do. User-interface thread. Returns the number of messages sent and answered.
int ForceOutput(live::LiveSession& session, uint16_t module, uint32_t n);

}  // namespace ptz
