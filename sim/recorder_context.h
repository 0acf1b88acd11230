// The state every connection handler of one simulated recorder shares.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <set>

#include "sim/counters.h"
#include "sim/faults.h"
#include "sim/message_log.h"
#include "sim/picture_source.h"
#include "sim/recorder_config.h"
#include "sim/rsa_key.h"
#include "sim/tagged_sessions.h"

namespace sim {

// Channel ids handed out on the control channel's first connection, and the second
// connections that have brought them back.
class ControlRendezvous {
 public:
  explicit ControlRendezvous(int32_t first_id) : m_nextId(first_id) {}
  // The id for a new first connection; a negative configured id is handed out unchanged.
  int32_t NextId();
  void Arrived(int32_t id);
  // True once `id` has arrived; false after `timeout_ms` or when `stopping` is set.
  bool WaitArrived(int32_t id, int timeout_ms, const std::atomic<bool>& stopping);

 private:
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::set<int32_t> m_arrived;
  int32_t m_nextId;
};

struct RecorderContext {
  RecorderContext(RecorderConfig c, std::unique_ptr<PictureSource> p, RsaKey key)
      : config(std::move(c)),
        faults(config.faults),
        pictures(std::move(p)),
        rsa(key),
        sessions(config.firstSessionId),
        control(config.firstChannelId) {}

  const RecorderConfig config;
  const FaultPlan faults;
  const std::unique_ptr<PictureSource> pictures;
  const RsaKey rsa;
  MessageLog log;
  CounterSet counters;
  TaggedSessions sessions;
  ControlRendezvous control;
  std::atomic<bool> stopping{false};
  uint16_t mainPort = 0;  // set once the listeners are open, before any connection
  uint16_t controlFirstPort = 0;
  uint16_t controlSecondPort = 0;
};

}  // namespace sim
