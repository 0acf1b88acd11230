// TaggedSessions.
#include "sim/tagged_sessions.h"

namespace sim {

// Keeps the numbered sessions and one slot for the announced side connection, both under one
// mutex. A session gets its key before it enters the map, and callers share its ownership with the
// map.
std::shared_ptr<TaggedSession> TaggedSessions::Create(const SessionKey& key) {
  auto session = std::make_shared<TaggedSession>();
  session->key = key;
  std::lock_guard<std::mutex> lock(m_mutex);
  session->id = m_nextId++;
  m_sessions[session->id] = session;
  return session;
}

std::shared_ptr<TaggedSession> TaggedSessions::Find(uint32_t id) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_sessions.find(id);
  return it == m_sessions.end() ? nullptr : it->second;
}

void TaggedSessions::ExpectSide(Connection connection) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_expected = connection;
}

Connection TaggedSessions::TakeExpected() {
  std::lock_guard<std::mutex> lock(m_mutex);
  Connection expected = m_expected;
  // Emptied under the same lock, so one announcement reaches one taker.
  m_expected = Connection::kMain;
  return expected;
}

}  // namespace sim
