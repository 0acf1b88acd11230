// ScriptedPeer and byte helpers for wire tests.
#include "tests/support/scripted_peer.h"

namespace testing_support {

// Plays scripts one after another on a thread of its own, one per accepted connection, and offers
// helpers to read, write and build the bytes exchanged. Port 0 lets the system pick a free port,
// which Port() then reports. A failed accept ends the thread and skips the remaining scripts.
ScriptedPeer::ScriptedPeer(std::vector<Script> scripts)
    : m_listener(platform::TcpListener::Listen("127.0.0.1", 0)) {
  m_thread = std::thread([this, scripts = std::move(scripts)] {
    for (const Script& script : scripts) {
      platform::TcpSocket socket = m_listener.Accept(5000);
      if (!socket) return;
      {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_closing) return;
        m_accepted.push_back(socket);
      }
      script(socket);
    }
  });
}

ScriptedPeer::~ScriptedPeer() {
  {
    // The thread checks m_closing and stores its socket under this same lock, so a new connection
    // is either in m_accepted and shut down here, or dropped before its script starts.
    std::lock_guard<std::mutex> guard(m_lock);
    m_closing = true;
    m_listener.Close();
    for (auto& socket : m_accepted) socket.Shutdown();
  }
  // The join comes after the lock is released, because the thread may still need it to finish.
  Finish();
}

std::vector<uint8_t> ReadBytes(platform::TcpSocket& socket, size_t n) {
  std::vector<uint8_t> bytes(n);
  if (platform::ReceiveExactly(socket, bytes.data(), n) != static_cast<long>(n)) return {};
  return bytes;
}

std::vector<uint8_t> ReadUntilQuiet(platform::TcpSocket& socket, int quiet_ms) {
  std::vector<uint8_t> bytes;
  uint8_t piece[4096];
  while (socket.WaitReadable(quiet_ms)) {
    long n = socket.Receive(piece, sizeof piece);
    if (n <= 0) break;
    bytes.insert(bytes.end(), piece, piece + n);
  }
  return bytes;
}

void WriteBytes(platform::TcpSocket& socket, const std::vector<uint8_t>& bytes) {
  platform::SendExactly(socket, bytes.data(), bytes.size());
}

std::vector<uint8_t> Le32(uint32_t v) {
  // Low byte first: 0x12345678 becomes 78 56 34 12.
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

}  // namespace testing_support
