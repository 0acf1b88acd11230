// Acceptor: polls a listener so that the loop notices Stop() within a short period.
#include "sim/acceptor.h"

#include <system_error>

namespace sim {

// Runs one thread that waits for connections in 20 ms slices and hands each to the connection set,
// which it holds by reference and which must therefore outlive the loop.
bool Acceptor::Start(platform::TcpListener listener, ConnectionSet& connections,
                     ConnectionSet::Body handler, OnAccept on_accept) {
  if (m_thread.joinable() || !listener.Valid()) return false;
  m_listener = listener;
  try {
    m_thread = std::thread([this, listener, &connections, handler = std::move(handler),
                            on_accept = std::move(on_accept)]() mutable {
      while (!m_stop.load(std::memory_order_acquire)) {
        platform::TcpSocket socket = listener.Accept(kPollMs);
        if (!socket) continue;
        // Stop may come during the wait; no handler will then take the socket, so it is closed
        // here.
        if (m_stop.load(std::memory_order_acquire)) {
          socket.Close();
          break;
        }
        if (on_accept) on_accept();
        connections.Spawn(socket, handler);
      }
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

void Acceptor::Stop() {
  m_stop.store(true, std::memory_order_release);
  if (m_thread.joinable()) m_thread.join();
  // Closed after the join, as the loop accepts on its own copy until then.
  m_listener.Close();
}

}  // namespace sim
