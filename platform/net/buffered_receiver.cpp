// Buffered reading of a TCP byte stream.
#include "platform/net/buffered_receiver.h"

#include <algorithm>
#include <cstring>

namespace platform {

BufferedReceiver::BufferedReceiver(TcpSocket socket, size_t capacity)
    : m_socket(std::move(socket)),
      m_capacity(std::max<size_t>(capacity, 64)),
      m_buffer(new uint8_t[m_capacity]) {}

bool BufferedReceiver::Refill() {
  m_begin = 0;
  m_end = 0;
  const long n = m_socket.Receive(m_buffer.get(), m_capacity);
  if (n <= 0) return false;
  m_end = static_cast<size_t>(n);
  return true;
}

bool BufferedReceiver::ReceiveExactly(void* out, size_t size) {
  auto* at = static_cast<uint8_t*>(out);
  while (size > 0) {
    if (m_begin == m_end) {
      // A large remainder goes straight into the caller's memory: copying it through the
      // buffer would cost more than the calls it saves.
      if (size >= m_capacity / 2)
        return platform::ReceiveExactly(m_socket, at, size) == static_cast<long>(size);
      if (!Refill()) return false;
    }
    const size_t piece = std::min(size, m_end - m_begin);
    std::memcpy(at, m_buffer.get() + m_begin, piece);
    m_begin += piece;
    at += piece;
    size -= piece;
  }
  return true;
}

bool BufferedReceiver::Drain(size_t size) {
  while (size > 0) {
    if (m_begin == m_end && !Refill()) return false;
    const size_t piece = std::min(size, m_end - m_begin);
    m_begin += piece;
    size -= piece;
  }
  return true;
}

}  // namespace platform
