// DeadlineWatch: one watcher thread per deadline, timed by the tick count.
#include "cli/deadline_watch.h"

#include <chrono>
#include <limits>

#include "platform/tick.h"

namespace cli {

namespace {

// While nothing is armed the watcher still looks up this often; the owner's calls wake it at
// once anyway.
constexpr std::chrono::seconds kIdleLook{1};

}  // namespace

DeadlineWatch::DeadlineWatch(std::function<void()> on_expiry)
    : m_onExpiry(std::move(on_expiry)), m_watcher([this] { Watch(); }) {}

DeadlineWatch::~DeadlineWatch() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_ending = true;
  }
  m_changed.notify_all();
  m_watcher.join();
}

uint32_t DeadlineWatch::Restart(uint32_t ms) {
  uint32_t deadline = 0;
  bool sooner = false;
  {
    std::lock_guard<std::mutex> guard(m_lock);
    deadline = platform::TickCount() + ms;
    sooner = !m_armed || static_cast<int32_t>(deadline - m_deadline) < 0;
    m_deadline = deadline;
    m_armed = true;
  }
  // A later deadline needs no wake: the watcher, asleep until the earlier one, looks again
  // then and sleeps on. A watch restarts the deadline with every picture, and waking the
  // watcher each time would cost a thread switch per picture.
  if (sooner) m_changed.notify_all();
  return deadline;
}

void DeadlineWatch::Suspend() {
  {
    std::lock_guard<std::mutex> guard(m_lock);
    m_armed = false;
  }
  m_changed.notify_all();
}

int32_t DeadlineWatch::LeftLocked() const {
  // Signed: the difference of two wrapping ticks, correct for deadlines under 24 days away.
  return static_cast<int32_t>(m_deadline - platform::TickCount());
}

bool DeadlineWatch::PassedLocked() const {
  return m_expired || (m_armed && LeftLocked() <= 0);
}

bool DeadlineWatch::Expired() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return PassedLocked();
}

uint32_t DeadlineWatch::RemainingMs() const {
  std::lock_guard<std::mutex> guard(m_lock);
  if (PassedLocked()) return 0;
  if (!m_armed) return std::numeric_limits<uint32_t>::max();
  return static_cast<uint32_t>(LeftLocked());
}

void DeadlineWatch::Watch() {
  std::unique_lock<std::mutex> lock(m_lock);
  while (!m_ending) {
    if (m_expired || !m_armed) {
      m_changed.wait_for(lock, kIdleLook);
      continue;
    }
    if (const int32_t left = LeftLocked(); left > 0) {
      m_changed.wait_for(lock, std::chrono::milliseconds(left));
      continue;
    }
    m_expired = true;
    // Unlocked: the action may take a moment, and the owner's calls must not wait for it.
    lock.unlock();
    if (m_onExpiry) m_onExpiry();
    lock.lock();
  }
}

}  // namespace cli
