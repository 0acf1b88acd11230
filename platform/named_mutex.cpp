// The process-wide table of named mutexes.
#include "platform/named_mutex.h"

#include <chrono>
#include <map>
#include <thread>

namespace platform {

namespace {
std::mutex g_tableLock;
std::map<std::string, std::weak_ptr<NamedMutex>>& Table() {
  static std::map<std::string, std::weak_ptr<NamedMutex>> table;
  return table;
}
}  // namespace

std::shared_ptr<NamedMutex> NamedMutex::Create(const std::string& name) {
  std::lock_guard<std::mutex> guard(g_tableLock);
  auto& table = Table();
  for (auto it = table.begin(); it != table.end();) {
    it = it->second.expired() ? table.erase(it) : std::next(it);
  }
  if (auto existing = table[name].lock()) return existing;
  auto created = std::make_shared<NamedMutex>(name);
  table[name] = created;
  return created;
}

bool NamedMutex::Lock(uint32_t timeout_ms) {
  if (timeout_ms == kWaitForever) {
    m_mutex.lock();
    return true;
  }
  // The waits are a few milliseconds; polling keeps to plain lock and try-lock, which every
  // thread checker understands (timed pthread locks are not seen by all of them).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    if (m_mutex.try_lock()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
  }
}

void NamedMutex::Unlock() { m_mutex.unlock(); }

}  // namespace platform
