// One accepted connection as the recorder's handlers use it: whole reads and writes that give
// up when the recorder stops, so no handler can outlive Recorder::Stop().
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "platform/net/tcp_socket.h"

namespace sim {

class PeerLink {
 public:
  PeerLink(platform::TcpSocket socket, const std::atomic<bool>& stopping)
      : m_socket(std::move(socket)), m_stopping(stopping) {}
  ~PeerLink() { m_socket.Close(); }
  PeerLink(const PeerLink&) = delete;
  PeerLink& operator=(const PeerLink&) = delete;

  // Reads exactly `size` bytes. False when the peer closes, the socket fails or the recorder
  // stops; the bytes read so far are then lost.
  bool Read(void* buffer, size_t size);
  // Writes all `size` bytes. False on a failure or once the recorder stops.
  bool Send(const void* buffer, size_t size);
  // True when the client has sent something (or closed) within `timeout_ms`.
  bool ClientSpoke(int timeout_ms);
  // Waits `milliseconds` in short steps while watching the client: false when the recorder
  // stops or the peer has closed. Bytes the client sends meanwhile are read and dropped, which
  // is what the recorder does on connections it only writes to.
  bool Idle(uint32_t milliseconds);
  // Sends nothing more but keeps the connection open until the peer leaves or the recorder
  // stops, dropping whatever the client sends.
  void Stall();
  bool Stopping() const { return m_stopping.load(std::memory_order_acquire); }
  void Close() { m_socket.Close(); }

 private:
  static constexpr int kPollMs = 10;
  platform::TcpSocket m_socket;
  const std::atomic<bool>& m_stopping;
};

}  // namespace sim
