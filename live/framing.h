// Reading and writing whole messages on a live connection.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/net/tcp_socket.h"

namespace live {

// Reads exactly n bytes. Returns n, or -1 on an error or when the peer closed. n = 0 returns 0
// without touching the socket.
long ReceiveAll(platform::TcpSocket& socket, void* buffer, size_t n);
// Writes all n bytes. Returns n, or -1 on an error or a write that accepts nothing.
long SendAll(platform::TcpSocket& socket, const void* buffer, size_t n);

// A tagged reply is never longer than this in practice; a longer announced length means the
// stream is not what we think it is, and draining it would mean reading gigabytes.
inline constexpr uint32_t kMaxTaggedReply = 1u << 20;

// Reads one tagged reply and hands back its first `expected` bytes in `out` (which must hold
// at least max(expected, 8) bytes). `actual_length` receives the announced total length.
// Shorter replies are drained and fail; longer ones are cut to `expected`.
bool ReadTaggedReply(platform::TcpSocket& socket, uint8_t* out, uint32_t expected,
                     uint32_t* actual_length);

// Reads and drops `n` bytes in pieces. False when the connection fails first.
bool DrainBytes(platform::TcpSocket& socket, uint32_t n);

}  // namespace live
