// Host and port texts.
#include "bridge/host_port.h"

#include <arpa/inet.h>

#include <cctype>

namespace bridge {

bool ParseHostPort(const std::string& text, uint16_t lowest_port, HostPort* out) {
  const size_t colon = text.rfind(':');
  // Both sides need a character: ":8080" and "localhost:" fail.
  if (colon == std::string::npos || colon == 0 || colon + 1 >= text.size()) return false;
  const std::string digits = text.substr(colon + 1);
  // Five digits reach 99999 at most, so the sum below cannot overflow; 65536 fails the range test.
  if (digits.size() > 5) return false;
  uint32_t port = 0;
  for (char c : digits) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    port = port * 10 + static_cast<uint32_t>(c - '0');
  }
  if (port < lowest_port || port > 65535) return false;
  out->host = text.substr(0, colon);
  out->port = static_cast<uint16_t>(port);
  return true;
}

bool IsLoopbackAddress(const std::string& host) {
  if (host == "localhost") return true;
  in_addr address{};
  if (::inet_pton(AF_INET, host.c_str(), &address) != 1) return false;
  return (ntohl(address.s_addr) >> 24) == 127;
}

}  // namespace bridge
