// AlarmInbox: the bounded queue of alarm reports.
#include "liveview/session/alarm_inbox.h"

#include <utility>

namespace liveview {

// Holds alarm reports first in, first out, with one mutex around every access, so that Push and
// Take may run on different threads.
void AlarmInbox::Push(AlarmEntry entry) {
  std::lock_guard<std::mutex> guard(m_lock);
  // Dropping before adding keeps the queue at 4096 entries or fewer.
  if (m_entries.size() >= kLimit) m_entries.pop_front();
  m_entries.push_back(std::move(entry));
}

bool AlarmInbox::Take(AlarmEntry* entry) {
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_entries.empty()) return false;
  *entry = std::move(m_entries.front());
  m_entries.pop_front();
  return true;
}

size_t AlarmInbox::Size() const {
  std::lock_guard<std::mutex> guard(m_lock);
  return m_entries.size();
}

}  // namespace liveview
