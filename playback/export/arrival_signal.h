// ArrivalSignal: wakes the exporting thread when something it waits for may have changed (a
// picture shown, the connection gone, a cancel), so that it neither sleeps past an arrival
// nor spins while nothing comes.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace playback {

class ArrivalSignal {
 public:
  // Any thread.
  void Notify() {
    {
      std::lock_guard<std::mutex> guard(m_lock);
      ++m_generation;
    }
    m_changed.notify_all();
  }

  // The count of notifications so far: taken before looking at the state waited for, then
  // handed to WaitPast(), no notification in between is lost.
  uint64_t Generation() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_generation;
  }

  // Waits until a notification after `seen`, or `timeoutMs` have passed; true on a
  // notification.
  bool WaitPast(uint64_t seen, uint32_t timeoutMs) {
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [this, seen] { return m_generation != seen; });
  }

 private:
  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  uint64_t m_generation = 0;
};

}  // namespace playback
