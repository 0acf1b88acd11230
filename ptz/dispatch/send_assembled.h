// Sending assembled dome records to the recorder as pan/tilt/zoom messages (code 50).
#pragma once

#include <cstdint>
#include <functional>

#include "live/live_session.h"

namespace ptz {

// Sleeps about `ms` milliseconds; may end early when the session is going away.
using Sleeper = std::function<void(uint32_t ms)>;

// Sends each record [tag][n][n bytes] at the start of `bytes` whose tag is `tag`, one code-50
// message per record with `target_value` in front of its bytes, sleeping `interval` before each.
// Stops at the first record with another tag or one that does not fit `length`; a message that
// fails is not retried and does not stop the others. Then sleeps `wait_after` when it is above 0.
// Returns the number of records sent and answered.
int SendAssembled(live::LiveSession& session, uint32_t target_value, const uint8_t* bytes,
                  uint32_t length, uint32_t wait_after, uint32_t interval, uint8_t tag,
                  const Sleeper& sleep);

}  // namespace ptz
