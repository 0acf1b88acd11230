// One connection to the tagged recorder's port: the main connection's requests, and the login
// that turns a connection into the media or event connection of a session.
#pragma once

#include "platform/net/tcp_socket.h"
#include "sim/recorder_context.h"

namespace sim {

// Serves `socket` until the client leaves, a fault ends it or the recorder stops.
void ServeTaggedConnection(RecorderContext& context, platform::TcpSocket socket);

}  // namespace sim
