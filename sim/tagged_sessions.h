// The tagged recorder's logged-in sessions: the key each main connection handed out, the
// session id that ties the media and event connections to it, and the cameras it streams.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

#include "sim/client_message.h"

namespace sim {

using SessionKey = std::array<uint8_t, 16>;

struct TaggedSession {
  uint32_t id = 0;
  SessionKey key{};
  std::atomic<uint32_t> cameraMask{0};  // set by code 32 on the main connection
};

class TaggedSessions {
 public:
  explicit TaggedSessions(uint32_t first_id) : m_nextId(first_id) {}

  // A new session with the next id.
  std::shared_ptr<TaggedSession> Create(const SessionKey& key);
  std::shared_ptr<TaggedSession> Find(uint32_t id) const;

  // The main connection announces which side connection comes next (after code 176 the event
  // connection, after code 18 the media connection), so a fault can aim at that connection
  // from its hello on, before its login names it.
  void ExpectSide(Connection connection);
  // The announced connection, consumed; kMain when none is announced.
  Connection TakeExpected();

 private:
  mutable std::mutex m_mutex;
  std::map<uint32_t, std::shared_ptr<TaggedSession>> m_sessions;
  uint32_t m_nextId;
  Connection m_expected = Connection::kMain;
};

}  // namespace sim
