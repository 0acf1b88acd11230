// QueueCommand's hand-off, bounded by time.
#include "live/command_queue.h"

#include <algorithm>

#include "platform/tick.h"

namespace live {

namespace {

// Whether a network thread runs, or may still come, to take a command from the pending slot.
// The plain login runs with login pending set; a tagged session never starts the thread.
bool NetworkThreadExpected(const LiveSession& s) {
  if (s.closing.load()) return false;
  if (s.running.load()) return true;
  if (!s.loginPending.load()) return false;
  const uint32_t state = s.connectState.load();
  return state == kConnectPending || state == kConnectedPlain;
}

CommandHandOff WhyNotExpected(const LiveSession& s) {
  return !s.closing.load() && s.connectState.load() == kConnectedTagged
             ? CommandHandOff::kNoNetworkThread
             : CommandHandOff::kStopped;
}

}  // namespace

CommandHandOff QueueCommand(LiveSession& s) {
  if (!s.sessionLock) return CommandHandOff::kNoNetworkThread;
  platform::NamedMutex& lock = *s.sessionLock;
  const uint32_t start = platform::TickCount();
  uint32_t limit = s.commandWaitLimitMs;
  if (s.commandDeadlineSet.load()) {
    // Signed: a deadline already passed leaves no time at all, not four billion milliseconds.
    const auto left = static_cast<int32_t>(s.commandDeadline.load() - start);
    limit = std::min<uint32_t>(limit, left > 0 ? static_cast<uint32_t>(left) : 0);
  }

  // The slot is free once the network thread has answered the command before this one.
  for (bool placed = false; !placed;) {
    if (!NetworkThreadExpected(s)) return WhyNotExpected(s);
    if (platform::TicksSince(start) >= limit) return CommandHandOff::kDropped;
    if (lock.Lock(1)) {
      if (!s.commandPending.load()) {
        s.pending = s.outgoing;
        s.commandPending.store(1);
        placed = true;
      }
      lock.Unlock();
    }
    if (!placed) platform::SleepMs(1);
  }

  // Until the network thread has taken it, another command would find the slot occupied.
  for (;;) {
    if (!NetworkThreadExpected(s)) return CommandHandOff::kStopped;
    if (lock.Lock(1)) {
      const bool taken = !s.commandPending.load();
      const bool running = s.running.load() != 0;
      lock.Unlock();
      // The slot is freed by the network thread once the recorder has answered, or by its end
      // (running 0 with it), which answered nothing.
      if (taken) return running ? CommandHandOff::kTaken : CommandHandOff::kStopped;
      // During the plain login nothing takes the slot yet; the command waits there.
      if (!running) return CommandHandOff::kPending;
    }
    if (platform::TicksSince(start) >= limit) return CommandHandOff::kPending;
    platform::SleepMs(1);
  }
}

}  // namespace live
