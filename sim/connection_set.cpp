// ConnectionSet: connection threads and their sockets, reaped as they end.
#include "sim/connection_set.h"

#include <system_error>
#include <vector>

namespace sim {

bool ConnectionSet::Spawn(platform::TcpSocket socket, Body body) {
  // Comes before the lock below, since JoinEnded takes m_mutex itself and one thread must not lock
  // a std::mutex twice.
  JoinEnded();
  auto entry = std::make_shared<Entry>();
  entry->socket = socket;
  // Held until the entry is in the list, so a body that returns at once waits at its own lock, and
  // StopAll never meets an entry whose thread is not yet assigned.
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_stopped) {
    socket.Close();
    return false;
  }
  try {
    entry->thread = std::thread([this, entry, socket, body = std::move(body)]() mutable {
      body(std::move(socket));
      std::lock_guard<std::mutex> done_lock(m_mutex);
      // Dropping the set's copy lets the descriptor close as soon as the handler is done.
      entry->socket = platform::TcpSocket();
      entry->done = true;
    });
  } catch (const std::system_error&) {
    socket.Close();
    return false;
  }
  m_entries.push_back(entry);
  return true;
}

void ConnectionSet::JoinEnded() {
  std::vector<std::shared_ptr<Entry>> ended;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto it = m_entries.begin(); it != m_entries.end();) {
      if ((*it)->done) {
        ended.push_back(*it);
        it = m_entries.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& entry : ended) entry->thread.join();
}

void ConnectionSet::StopAll() {
  std::list<std::shared_ptr<Entry>> entries;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
    entries.swap(m_entries);
    // Done under the lock, because an ending thread replaces this same socket under it.
    for (auto& entry : entries) entry->socket.Shutdown();
  }
  // Joined outside the lock: a thread needs m_mutex for its last step, so joining while holding it
  // would deadlock.
  for (auto& entry : entries) {
    if (entry->thread.joinable()) entry->thread.join();
  }
}

}  // namespace sim
