// ReceiveAll, SendAll and the tagged reply reader.
#include "live/framing.h"

#include <algorithm>
#include <cstring>

#include "live/byte_order.h"

namespace live {

// Moves exact byte counts over a socket and reads length-prefixed replies on top of that.
// ReadTaggedReply takes the 8-byte head first, then the wanted part, and lets DrainBytes discard
// the rest, so the next read starts at a new reply.
long ReceiveAll(platform::TcpSocket& socket, void* buffer, size_t n) {
  return platform::ReceiveExactly(socket, buffer, n);
}

long SendAll(platform::TcpSocket& socket, const void* buffer, size_t n) {
  return platform::SendExactly(socket, buffer, n);
}

bool DrainBytes(platform::TcpSocket& socket, uint32_t n) {
  uint8_t scrap[4096];
  while (n > 0) {
    uint32_t piece = std::min<uint32_t>(n, sizeof scrap);
    if (ReceiveAll(socket, scrap, piece) < 0) return false;
    n -= piece;
  }
  return true;
}

bool ReadTaggedReply(platform::TcpSocket& socket, uint8_t* out, uint32_t expected,
                     uint32_t* actual_length) {
  uint8_t head[8];
  if (ReceiveAll(socket, head, 8) < 0) return false;
  // The announced length includes the head. With total 100 and expected 40, 32 more bytes are read
  // and 60 drained.
  uint32_t total = GetU32(head + 4);
  if (actual_length) *actual_length = total;
  if (total > kMaxTaggedReply) return false;
  if (total < expected) {
    // Still fails after draining, but leaves the connection at a reply boundary.
    if (total > 8) DrainBytes(socket, total - 8);
    return false;
  }
  if (total <= 8) {
    std::memcpy(out, head, 8);
    return false;
  }
  std::memcpy(out, head, 8);
  uint32_t wanted = expected > 8 ? expected - 8 : 0;
  if (ReceiveAll(socket, out + 8, wanted) < 0) return false;
  return DrainBytes(socket, total - 8 - wanted);
}

}  // namespace live
