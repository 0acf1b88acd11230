// Counts of what the simulated recorder has done, for tests that need more than the log.
#pragma once

#include <cstdint>
#include <mutex>

namespace sim {

struct RecorderCounters {
  uint32_t connectionsAccepted = 0;         // on the main port, every generation
  uint32_t controlConnectionsAccepted = 0;  // on either control channel port
  uint32_t openConnections = 0;             // handlers running now
  uint32_t loginsAccepted = 0;              // tagged code 1, plain code 6, control message 7
  uint32_t loginsRefused = 0;
  uint32_t mediaConnections = 0;   // tagged connections logged in as media
  uint32_t eventConnections = 0;   // tagged connections logged in as event
  uint32_t picturesSent = 0;       // tagged media pictures
  uint32_t eventsSent = 0;         // tagged event messages
  uint32_t streamsStarted = 0;     // plain code 36 and receive-only starts
  uint32_t framesSent = 0;         // plain frames (code 41), whole or cut by a fault
  uint32_t audioBlocksSent = 0;    // plain audio blocks (code 40)
  uint32_t stillPicturesSent = 0;  // plain still pictures announced by code 10
};

// The counters behind a lock; handlers add to one field at a time.
class CounterSet {
 public:
  void Add(uint32_t RecorderCounters::*field, int32_t amount = 1) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values.*field += static_cast<uint32_t>(amount);
  }
  RecorderCounters Snapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_values;
  }

 private:
  mutable std::mutex m_mutex;
  RecorderCounters m_values;
};

}  // namespace sim
