// The record of every message the clients sent, shared by all connection threads.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <vector>

#include "sim/client_message.h"

namespace sim {

class MessageLog {
 public:
  using Predicate = std::function<bool(const std::vector<ClientMessage>&)>;
  using Sink = std::function<void(const ClientMessage&)>;

  void Add(ClientMessage message);
  // Also hands every message added from now on to `sink`, one call at a time, in the order
  // they were added.
  void SetSink(Sink sink);
  std::vector<ClientMessage> Snapshot() const;
  // Calls `predicate` on a copy of the log, now and after every new message, until it holds
  // or `timeout_ms` have passed. The predicate runs without the log's lock, so it may call
  // back into the recorder.
  bool WaitFor(const Predicate& predicate, int timeout_ms) const;

 private:
  mutable std::mutex m_mutex;
  std::mutex m_sinkMutex;
  Sink m_sink;
  mutable std::condition_variable m_changed;
  std::vector<ClientMessage> m_messages;
};

}  // namespace sim
