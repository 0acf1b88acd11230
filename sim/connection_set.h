// The connection threads of the simulated recorder, each with the socket it serves, so that
// Stop() can shut every socket down and join every thread.
#pragma once

#include <atomic>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/net/tcp_socket.h"

namespace sim {

class ConnectionSet {
 public:
  using Body = std::function<void(platform::TcpSocket)>;

  ConnectionSet() = default;
  ~ConnectionSet() { StopAll(); }
  ConnectionSet(const ConnectionSet&) = delete;
  ConnectionSet& operator=(const ConnectionSet&) = delete;

  // Runs `body` on a new thread with `socket`. False (and the socket closed) after StopAll()
  // or when no thread can be started. Threads that have ended are joined here.
  bool Spawn(platform::TcpSocket socket, Body body);
  // Shuts down every socket still served, then joins every thread. Idempotent.
  void StopAll();

 private:
  struct Entry {
    platform::TcpSocket socket;  // the set's copy, dropped when the body ends
    std::thread thread;
    bool done = false;
  };
  void JoinEnded();

  std::mutex m_mutex;
  std::list<std::shared_ptr<Entry>> m_entries;
  bool m_stopped = false;
};

}  // namespace sim
