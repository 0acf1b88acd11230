// ControlRendezvous: matching the control channel's two connections by channel id.
#include "sim/recorder_context.h"

#include <chrono>

namespace sim {

int32_t ControlRendezvous::NextId() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_nextId < 0 ? m_nextId : m_nextId++;
}

void ControlRendezvous::Arrived(int32_t id) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_arrived.insert(id);
  }
  m_changed.notify_all();
}

bool ControlRendezvous::WaitArrived(int32_t id, int timeout_ms, const std::atomic<bool>& stopping) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  std::unique_lock<std::mutex> lock(m_mutex);
  while (m_arrived.count(id) == 0) {
    if (stopping.load(std::memory_order_acquire)) return false;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    // Short waits, so that Stop() is noticed without a notification.
    m_changed.wait_for(lock, std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace sim
