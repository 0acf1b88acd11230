// tavix-bridge's push mode: one camera's video to an RTSP server, until SIGINT or SIGTERM.
#pragma once

#include <signal.h>

#include "bridge/bridge_options.h"

namespace bridge {

// Pushes options.camera to options.publishUrl until one of `stop_signals` arrives (they are
// blocked by the caller), or the recorder refuses the login or has no such camera. Returns
// the exit code.
int RunPublish(const BridgeOptions& options, const sigset_t& stop_signals);

}  // namespace bridge
