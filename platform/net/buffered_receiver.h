// A reader of one byte stream that takes from the socket in large pieces: one receive call
// usually brings a whole message (header and payload), instead of one call per field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/net/tcp_socket.h"

namespace platform {

class BufferedReceiver {
 public:
  static constexpr size_t kDefaultCapacity = 256 * 1024;

  explicit BufferedReceiver(TcpSocket socket, size_t capacity = kDefaultCapacity);

  // Fills `size` bytes of `out`: true when all arrived, false when the peer closed the stream
  // or the socket failed first (what was got so far is then lost with the stream).
  bool ReceiveExactly(void* out, size_t size);
  // Reads and forgets `size` bytes.
  bool Drain(size_t size);

  // Bytes already taken from the socket and not yet handed out.
  size_t Buffered() const { return m_end - m_begin; }

 private:
  bool Refill();

  TcpSocket m_socket;
  size_t m_capacity;
  std::unique_ptr<uint8_t[]> m_buffer;
  size_t m_begin = 0;
  size_t m_end = 0;
};

}  // namespace platform
