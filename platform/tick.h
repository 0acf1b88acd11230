// Millisecond tick count and sleeps, as the recorder client has always timed its waits.
#pragma once

#include <cstdint>

namespace platform {

// A wrapping 32-bit millisecond counter from the steady clock. Differences between two
// readings are meaningful modulo 2^32, exactly as the old tick counter was.
uint32_t TickCount();

// Milliseconds elapsed from `since` to now, correct across one wrap of the counter.
inline uint32_t TicksSince(uint32_t since) { return TickCount() - since; }

void SleepMs(uint32_t milliseconds);

}  // namespace platform
