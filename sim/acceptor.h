// The accept loop of one listening port of the simulated recorder.
#pragma once

#include <atomic>
#include <functional>
#include <thread>

#include "platform/net/tcp_socket.h"
#include "sim/connection_set.h"

namespace sim {

class Acceptor {
 public:
  using OnAccept = std::function<void()>;

  Acceptor() = default;
  ~Acceptor() { Stop(); }
  Acceptor(const Acceptor&) = delete;
  Acceptor& operator=(const Acceptor&) = delete;

  // Accepts connections on `listener` until Stop(), running `handler` for each on a thread of
  // `connections` and calling `on_accept` first. False when the thread cannot start.
  bool Start(platform::TcpListener listener, ConnectionSet& connections,
             ConnectionSet::Body handler, OnAccept on_accept);
  uint16_t Port() const { return m_listener.Port(); }
  // Ends the loop and closes the listener; returns within one poll period. Idempotent.
  void Stop();

 private:
  static constexpr int kPollMs = 20;
  platform::TcpListener m_listener;
  std::atomic<bool> m_stop{false};
  std::thread m_thread;
};

}  // namespace sim
