// One line of text for a message a client sent, as the simulator's --log writes it.
#pragma once

#include <string>

#include "sim/client_message.h"

namespace sim {

// "main code 50 length 12: 01 00 00 00 ff 01 ..." — the connection, the code and the payload's
// length, then its first 64 bytes in hex. Login messages (tagged code 1, plain code 6, control
// message 7) carry credentials: their bytes are never written, only the user name.
std::string MessageLine(const ClientMessage& message);

}  // namespace sim
