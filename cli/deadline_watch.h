// A deadline that ends whatever waits for the recorder: a watcher thread acts once, the moment
// an armed deadline passes, so that a call blocked on a silent recorder returns.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace cli {

class DeadlineWatch {
 public:
  // `on_expiry` runs once, on the watcher's thread, when an armed deadline passes. It must not
  // call back into this object.
  explicit DeadlineWatch(std::function<void()> on_expiry);
  // Ends and joins the watcher; the expiry action does not run any more after it returns.
  ~DeadlineWatch();
  DeadlineWatch(const DeadlineWatch&) = delete;
  DeadlineWatch& operator=(const DeadlineWatch&) = delete;

  // Arms the deadline `ms` from now and returns it as a platform::TickCount() value, for waits
  // elsewhere that are to end with it: one that waited until that tick finds Expired() true.
  // Once expired, the deadline stays expired.
  uint32_t Restart(uint32_t ms);
  // Disarms the deadline until the next Restart.
  void Suspend();
  // True once an armed deadline has passed, whether or not the watcher has acted on it yet.
  bool Expired() const;
  // The milliseconds left: 0 once expired, UINT32_MAX while suspended.
  uint32_t RemainingMs() const;

 private:
  // Milliseconds to the deadline, 0 or less once it has passed. Under m_lock.
  int32_t LeftLocked() const;
  bool PassedLocked() const;
  void Watch();

  mutable std::mutex m_lock;
  std::condition_variable m_changed;
  std::function<void()> m_onExpiry;
  uint32_t m_deadline = 0;  // a TickCount() value
  bool m_armed = false;
  bool m_expired = false;
  bool m_ending = false;
  std::thread m_watcher;  // last: starts once the members above exist
};

}  // namespace cli
