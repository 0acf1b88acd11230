// The plain recorder's main connection: hello, credentials, requests, stream, still pictures.
#pragma once

#include "platform/net/tcp_socket.h"
#include "sim/recorder_context.h"

namespace sim {

// Serves `socket` until the client leaves, a fault ends it or the recorder stops.
void ServePlainConnection(RecorderContext& context, platform::TcpSocket socket);

// The refusing recorder: the hello 0x44332211, then the connection stays idle until the
// client closes it.
void ServeRefusingConnection(RecorderContext& context, platform::TcpSocket socket);

}  // namespace sim
