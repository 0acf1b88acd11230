// A bare socket client for byte-level checks of the simulated recorder; every read is bounded.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace simtest {

struct PlainMessage {
  uint32_t code = 0;
  std::vector<uint8_t> payload;
};

class RawClient {
 public:
  // Connects to 127.0.0.1:port; Connected() tells whether it worked.
  explicit RawClient(uint16_t port);
  ~RawClient() { m_socket.Close(); }

  bool Connected() const { return m_connected; }
  bool Send(const std::vector<uint8_t>& bytes);
  // Exactly `size` bytes within `timeout_ms`, or nothing.
  std::optional<std::vector<uint8_t>> Read(size_t size, int timeout_ms = 2000);
  std::optional<uint32_t> ReadU32(int timeout_ms = 2000);
  // True when the peer has closed (a read returns 0) within `timeout_ms`.
  bool PeerClosed(int timeout_ms);

  bool SendPlain(uint32_t code, const std::vector<uint8_t>& payload = {});
  std::optional<PlainMessage> ReadPlain(int timeout_ms = 2000);
  bool SendTagged(uint32_t code, uint32_t argument, const std::vector<uint8_t>& payload = {});
  // A whole tagged reply, header included.
  std::optional<std::vector<uint8_t>> ReadTagged(int timeout_ms = 2000);

 private:
  platform::TcpSocket m_socket;
  bool m_connected = false;
};

std::vector<uint8_t> U32Bytes(std::initializer_list<uint32_t> words);

}  // namespace simtest
