// The hand-over of alarm reports from the network thread to the I/O alarm dialog: a small
// thread-safe queue, so that the network thread never touches the dialog's texts or widgets.
#pragma once

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace liveview {

struct AlarmEntry {
  std::string date;
  std::string time;
  std::string message;
};

class AlarmInbox {
 public:
  // A dialog that cannot keep up loses the oldest reports first, not its memory.
  static constexpr size_t kLimit = 4096;

  // Any thread.
  void Push(AlarmEntry entry);
  // The oldest entry not yet taken; false when there is none. Any thread.
  bool Take(AlarmEntry* entry);
  size_t Size() const;

 private:
  mutable std::mutex m_lock;
  std::deque<AlarmEntry> m_entries;
};

}  // namespace liveview
