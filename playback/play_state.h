// The play counters and the open file's times, shared by the dialog's thread (requests, the
// play timer, seeks) and the receive thread (the player counting pictures shown).
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace playback {

struct RpbPlayState {
  std::atomic<uint32_t> pictures{0};   // n: pictures in the open file
  std::atomic<uint32_t> requested{0};  // r: pictures asked for so far
  std::atomic<uint32_t> shown{0};      // s: pictures drawn so far
  std::atomic<uint32_t> paused{0};
  std::atomic<uint32_t> snapshotRequested{0};

  // The open file's start and end as file times, for the time stamps.
  void SetTimes(int64_t start, int64_t end) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_start = start;
    m_end = end;
  }
  void Times(int64_t* start, int64_t* end) const {
    std::lock_guard<std::mutex> guard(m_lock);
    *start = m_start;
    *end = m_end;
  }

 private:
  mutable std::mutex m_lock;
  int64_t m_start = 0;
  int64_t m_end = 0;
};

}  // namespace playback
