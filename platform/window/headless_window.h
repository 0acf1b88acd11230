// A window without a display: a small thread-safe event loop for tavixctl and the tests.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/window/window.h"

namespace platform {

// The thread that creates a HeadlessWindow owns it: only that thread may run its loop, and
// every handler runs there. The loop starts no thread of its own; timers are kept as due
// times that the loop waits for, so destroying the window leaves nothing running and
// nothing to join. Messages still queued when the window is destroyed are never delivered.
// A handler must not destroy the window it runs in.
class HeadlessWindow final : public Window {
 public:
  explicit HeadlessWindow(Size clientSize = Size{240, 320});
  ~HeadlessWindow() override;
  HeadlessWindow(const HeadlessWindow&) = delete;
  HeadlessWindow& operator=(const HeadlessWindow&) = delete;

  void SetMessageHandler(MessageHandler handler) override;
  void SetTimerHandler(TimerHandler handler) override;
  void Post(uint32_t message, uintptr_t wparam = 0, intptr_t lparam = 0) override;
  void SetTimer(uint32_t id, uint32_t period_ms) override;
  void KillTimer(uint32_t id) override;
  Size ClientSize() const override;
  ScreenLock LockScreen() override;

  // Owning thread. Delivers messages and ticks until Quit is called, then returns true.
  // False at once when called from another thread.
  bool Run();
  // Owning thread. Like Run, but returns after `ms` milliseconds at the latest.
  bool RunFor(uint32_t ms);
  // Owning thread. Delivers the messages already queued and the ticks already due, without
  // waiting, and returns how many handlers ran (0 on another thread). Ignores Quit.
  size_t ProcessPending();
  // Any thread. Makes Run / RunFor return after the handler now running (or at once when
  // idle). A Quit while no loop runs ends the next one immediately.
  void Quit();

  // Any thread. Sets the client area's size; its pixels turn black.
  void Resize(Size clientSize);

 private:
  using Clock = std::chrono::steady_clock;
  struct Message {
    uint32_t message;
    uintptr_t wparam;
    intptr_t lparam;
  };
  struct Timer {
    std::chrono::milliseconds period;
    Clock::time_point due;
  };
  enum class AtQuit { kStop, kContinue };

  bool OnOwningThread() const { return std::this_thread::get_id() == m_owner; }
  size_t DeliverDue(AtQuit atQuit);
  bool Loop(std::optional<Clock::time_point> deadline);

  const std::thread::id m_owner;

  std::mutex m_mutex;  // guards everything below up to the screen
  std::condition_variable m_wake;
  std::deque<Message> m_queue;
  std::map<uint32_t, Timer> m_timers;
  bool m_quit = false;
  // Shared so that a handler may replace itself while it runs.
  std::shared_ptr<const MessageHandler> m_onMessage;
  std::shared_ptr<const TimerHandler> m_onTimer;

  mutable std::recursive_mutex m_screenMutex;
  ScreenImage m_screen;
};

}  // namespace platform
