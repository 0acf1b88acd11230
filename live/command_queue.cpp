// QueueCommand's bounded hand-off.
#include "live/command_queue.h"

#include <thread>

#include "platform/tick.h"

namespace live {

void QueueCommand(LiveSession& s) {
  if (!s.sessionLock) return;
  platform::NamedMutex& lock = *s.sessionLock;

  for (int attempt = 0; attempt < 600000; ++attempt) {
    if (!lock.Lock(1)) {
      platform::SleepMs(1);
      continue;
    }
    if (s.commandPending.load()) {
      // The slot is still taken: try again at once, as the attempts are counted, not timed.
      lock.Unlock();
      if (s.closing.load()) break;
      std::this_thread::yield();
      continue;
    }
    s.pending = s.outgoing;
    s.commandPending.store(1);
    lock.Unlock();
    break;
  }

  for (int round = 0; round < 10000; ++round) {
    if (lock.Lock(1)) {
      const bool done = !s.commandPending.load() || !s.running.load();
      lock.Unlock();
      if (done) return;
    }
    platform::SleepMs(1);
  }
}

}  // namespace live
