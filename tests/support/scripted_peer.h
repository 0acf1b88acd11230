// A loopback peer that plays a fixed script of bytes against the code under test.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/tcp_socket.h"

namespace testing_support {

// Listens on 127.0.0.1; each accepted connection is handed to the next script in order, on
// the peer's own thread. The destructor closes everything and joins the thread.
class ScriptedPeer {
 public:
  using Script = std::function<void(platform::TcpSocket&)>;

  explicit ScriptedPeer(std::vector<Script> scripts);
  explicit ScriptedPeer(Script script) : ScriptedPeer(std::vector<Script>{std::move(script)}) {}
  ~ScriptedPeer();

  uint16_t Port() const { return m_listener.Port(); }
  // Waits for the scripts to end by themselves (they must not wait on the code under test).
  void Finish() {
    if (m_thread.joinable()) m_thread.join();
  }

 private:
  platform::TcpListener m_listener;
  std::mutex m_lock;
  bool m_closing = false;
  std::vector<platform::TcpSocket> m_accepted;
  std::thread m_thread;
};

// Reads exactly n bytes (empty when the connection ended first).
std::vector<uint8_t> ReadBytes(platform::TcpSocket& socket, size_t n);
// Reads whatever arrives until the peer closes or `quiet_ms` pass without data.
std::vector<uint8_t> ReadUntilQuiet(platform::TcpSocket& socket, int quiet_ms);
void WriteBytes(platform::TcpSocket& socket, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> Le32(uint32_t v);
std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts);

}  // namespace testing_support
