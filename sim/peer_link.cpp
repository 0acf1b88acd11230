// PeerLink: stop-aware reads and writes on an accepted connection.
#include "sim/peer_link.h"

#include <algorithm>

#include "platform/tick.h"

namespace sim {

// Waits in steps of kPollMs and checks the stop flag between them, so a quiet client cannot hold a
// handler. Send looks at the flag once, before it starts. Idle also receives, and Stall repeats
// Idle until it fails.
bool PeerLink::Read(void* buffer, size_t size) {
  auto* at = static_cast<uint8_t*>(buffer);
  size_t got = 0;
  while (got < size) {
    if (Stopping()) return false;
    if (!m_socket.WaitReadable(kPollMs)) continue;
    long n = m_socket.Receive(at + got, size - got);
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

bool PeerLink::Send(const void* buffer, size_t size) {
  if (Stopping()) return false;
  // A blocked send ends when Stop() shuts the socket down.
  return platform::SendExactly(m_socket, buffer, size) == static_cast<long>(size);
}

bool PeerLink::ClientSpoke(int timeout_ms) {
  return m_socket.WaitReadable(timeout_ms);
}

bool PeerLink::Idle(uint32_t milliseconds) {
  uint32_t start = platform::TickCount();
  for (;;) {
    if (Stopping()) return false;
    uint32_t elapsed = platform::TicksSince(start);
    if (elapsed >= milliseconds) return true;
    // The last step is cut to the time left: 25 ms takes waits of 10, 10 and 5 at most.
    int wait = static_cast<int>(std::min<uint32_t>(milliseconds - elapsed, kPollMs));
    if (m_socket.WaitReadable(wait)) {
      uint8_t scratch[512];
      // A closed peer also makes the socket readable; just the receive tells it from data.
      if (m_socket.Receive(scratch, sizeof scratch) <= 0) return false;
    }
  }
}

void PeerLink::Stall() {
  while (Idle(1000)) {
  }
}

}  // namespace sim
