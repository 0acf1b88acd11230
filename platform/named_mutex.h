// Process-wide named recursive mutexes with timed waits.
//
// The session's three locks are known by name ("ClientMutex", "ClientMutexPtz",
// "PaintMutex"); creating a name that already exists hands out the same lock, and the lock
// lives until the last holder releases its handle. The paint lock is taken recursively by
// the painting code, so every named mutex is recursive.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace platform {

inline constexpr uint32_t kWaitForever = 0xFFFFFFFFu;

class NamedMutex {
 public:
  // Returns the mutex of that name, creating it when no one holds it yet. Never null.
  static std::shared_ptr<NamedMutex> Create(const std::string& name);

  // Takes the lock, waiting at most `timeout_ms` (kWaitForever: no limit). True when taken.
  bool Lock(uint32_t timeout_ms = kWaitForever);
  void Unlock();

  const std::string& Name() const { return m_name; }

  explicit NamedMutex(std::string name) : m_name(std::move(name)) {}

 private:
  std::string m_name;
  std::recursive_mutex m_mutex;
};

// Holds a NamedMutex for a scope when the timed lock succeeded.
class NamedMutexLock {
 public:
  NamedMutexLock(NamedMutex& mutex, uint32_t timeout_ms = kWaitForever)
      : m_mutex(mutex), m_owned(mutex.Lock(timeout_ms)) {}
  ~NamedMutexLock() {
    if (m_owned) m_mutex.Unlock();
  }
  NamedMutexLock(const NamedMutexLock&) = delete;
  NamedMutexLock& operator=(const NamedMutexLock&) = delete;
  bool Owned() const { return m_owned; }

 private:
  NamedMutex& m_mutex;
  bool m_owned;
};

}  // namespace platform
