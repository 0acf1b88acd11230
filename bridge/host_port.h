// "HOST:PORT" texts of the command line, and which addresses stay on this machine.
#pragma once

#include <cstdint>
#include <string>

namespace bridge {

struct HostPort {
  std::string host;
  uint16_t port = 0;
};

// Splits "HOST:PORT" at its last colon. The port is a decimal number from `lowest_port` to
// 65535 written out in full; the host is not empty. False otherwise.
bool ParseHostPort(const std::string& text, uint16_t lowest_port, HostPort* out);

// True for a dotted IPv4 address of the loopback network 127.0.0.0/8, and for "localhost".
// Every other address, 0.0.0.0 among them, can be reached from other machines.
bool IsLoopbackAddress(const std::string& host);

}  // namespace bridge
