// The I/O module commands of the live view that reach the recorder.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace liveview {

// Forces output `output` (1..16) of module `module` (1..8), as the output bar's buttons ask.
// True when the request went to the recorder.
//
// FIXME: the request itself is camera control's ForceOutput (the control channel's module
// request with the plain protocol, the pulsed code 68 with the tagged one), which is not
// joined to the live view yet. Until it is, this sends nothing and returns false; the output
// buttons stay disabled while the recorder grants no control of the module.
bool ForceOutputCommand(live::LiveSession& session, uint16_t module, int output);

}  // namespace liveview
