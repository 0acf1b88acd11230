// The plain recorder's control channel: two connections on their own ports, a handshake that
// ties them together by channel id, then login and control requests on the first one.
#pragma once

#include "platform/net/tcp_socket.h"
#include "sim/recorder_context.h"

namespace sim {

// The first connection: server version, client kind, channel id, "RDY", then messages 7, 53,
// 54 and 100 until the client leaves.
void ServeControlFirst(RecorderContext& context, platform::TcpSocket socket);
// The second connection: it brings the channel id back and then stays idle.
void ServeControlSecond(RecorderContext& context, platform::TcpSocket socket);

}  // namespace sim
