// MessageLog: a locked list of client messages with a wait for a condition on it.
#include "sim/message_log.h"

#include <chrono>

#include "platform/tick.h"

namespace sim {

void MessageLog::Add(ClientMessage message) {
  message.receivedAtMs = platform::TickCount();
  // Taken first, so that the sink sees the messages in the order of the log.
  std::lock_guard<std::mutex> sinkLock(m_sinkMutex);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(message);
  }
  m_changed.notify_all();
  if (m_sink) m_sink(message);
}

void MessageLog::SetSink(Sink sink) {
  std::lock_guard<std::mutex> sinkLock(m_sinkMutex);
  m_sink = std::move(sink);
}

std::vector<ClientMessage> MessageLog::Snapshot() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

bool MessageLog::WaitFor(const Predicate& predicate, int timeout_ms) const {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    std::vector<ClientMessage> copy = m_messages;
    size_t seen = copy.size();
    lock.unlock();
    if (predicate(copy)) return true;
    lock.lock();
    bool more = m_changed.wait_until(lock, deadline, [&] { return m_messages.size() != seen; });
    if (!more) return false;
  }
}

}  // namespace sim
