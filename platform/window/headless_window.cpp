// HeadlessWindow: queued messages and due-time timers delivered by the owning thread's loop.
#include "platform/window/headless_window.h"

#include <algorithm>

namespace platform {

namespace {

// The old system's timers could not tick faster than this.
constexpr uint32_t kMinimumPeriodMs = 10;

}  // namespace

HeadlessWindow::HeadlessWindow(Size clientSize) : m_owner(std::this_thread::get_id()) {
  m_screen.Resize(clientSize);
}

HeadlessWindow::~HeadlessWindow() {
  std::lock_guard lock(m_mutex);
  m_queue.clear();
  m_timers.clear();
}

void HeadlessWindow::SetMessageHandler(MessageHandler handler) {
  auto shared = handler ? std::make_shared<const MessageHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(m_mutex);
  m_onMessage = std::move(shared);
}

void HeadlessWindow::SetTimerHandler(TimerHandler handler) {
  auto shared = handler ? std::make_shared<const TimerHandler>(std::move(handler)) : nullptr;
  std::lock_guard lock(m_mutex);
  m_onTimer = std::move(shared);
}

void HeadlessWindow::Post(uint32_t message, uintptr_t wparam, intptr_t lparam) {
  {
    std::lock_guard lock(m_mutex);
    m_queue.push_back(Message{message, wparam, lparam});
  }
  m_wake.notify_all();
}

void HeadlessWindow::SetTimer(uint32_t id, uint32_t period_ms) {
  const auto period = std::chrono::milliseconds(std::max(period_ms, kMinimumPeriodMs));
  {
    std::lock_guard lock(m_mutex);
    m_timers[id] = Timer{period, Clock::now() + period};
  }
  m_wake.notify_all();
}

void HeadlessWindow::KillTimer(uint32_t id) {
  std::lock_guard lock(m_mutex);
  m_timers.erase(id);
}

Size HeadlessWindow::ClientSize() const {
  std::lock_guard lock(m_screenMutex);
  return m_screen.GetSize();
}

ScreenLock HeadlessWindow::LockScreen() {
  // Nothing shows this window, so releasing the area has nothing to ask for.
  return ScreenLock(m_screen, std::unique_lock(m_screenMutex), nullptr);
}

void HeadlessWindow::Resize(Size clientSize) {
  std::lock_guard lock(m_screenMutex);
  m_screen.Resize(clientSize);
}

void HeadlessWindow::Quit() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_wake.notify_all();
}

bool HeadlessWindow::Run() {
  return OnOwningThread() && Loop(std::nullopt);
}

bool HeadlessWindow::RunFor(uint32_t ms) {
  return OnOwningThread() && Loop(Clock::now() + std::chrono::milliseconds(ms));
}

size_t HeadlessWindow::ProcessPending() {
  return OnOwningThread() ? DeliverDue(AtQuit::kContinue) : 0;
}

// One round: the messages queued when the round starts, in order, then every timer that is
// due by then, earliest first, each at most once. Items are taken one at a time under the
// lock, so a handler may post, set or kill timers, or run a nested round, without breaking
// the order. Messages posted during the round wait for the next one, so that a busy stream
// of posts cannot starve the timers.
size_t HeadlessWindow::DeliverDue(AtQuit atQuit) {
  size_t delivered = 0;
  std::unique_lock lock(m_mutex);
  for (size_t n = m_queue.size(); n > 0 && !m_queue.empty(); --n) {
    if (atQuit == AtQuit::kStop && m_quit) return delivered;
    const Message m = m_queue.front();
    m_queue.pop_front();
    const auto handler = m_onMessage;
    lock.unlock();
    if (handler) (*handler)(m.message, m.wparam, m.lparam);
    ++delivered;
    lock.lock();
  }

  const Clock::time_point now = Clock::now();
  for (;;) {
    if (atQuit == AtQuit::kStop && m_quit) return delivered;
    auto due = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
      if (it->second.due <= now && (due == m_timers.end() || it->second.due < due->second.due))
        due = it;
    if (due == m_timers.end()) return delivered;
    Timer& timer = due->second;
    timer.due += timer.period;
    if (timer.due <= now) timer.due = now + timer.period;
    const uint32_t id = due->first;
    const auto handler = m_onTimer;
    lock.unlock();
    if (handler) (*handler)(id);
    ++delivered;
    lock.lock();
  }
}

bool HeadlessWindow::Loop(std::optional<Clock::time_point> deadline) {
  for (;;) {
    DeliverDue(AtQuit::kStop);
    std::unique_lock lock(m_mutex);
    if (m_quit) {
      m_quit = false;
      return true;
    }
    if (deadline && Clock::now() >= *deadline) return true;
    if (!m_queue.empty()) continue;
    std::optional<Clock::time_point> wakeAt = deadline;
    for (const auto& [id, timer] : m_timers)
      if (!wakeAt || timer.due < *wakeAt) wakeAt = timer.due;
    // Any post, timer change or Quit notifies; the loop then looks again.
    if (wakeAt)
      m_wake.wait_until(lock, *wakeAt);
    else
      m_wake.wait(lock);
  }
}

}  // namespace platform
