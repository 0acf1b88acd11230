// tavix-bridge's HTTP mode: the feeds and the server, until SIGINT or SIGTERM.
#pragma once

#include <signal.h>

#include "bridge/bridge_options.h"

namespace bridge {

// Serves until one of `stop_signals` arrives (they are blocked by the caller). Returns the
// exit code.
int RunServer(const BridgeOptions& options, const sigset_t& stop_signals);

}  // namespace bridge
