// SendAssembled: records to code-50 messages.
#include "ptz/dispatch/send_assembled.h"

#include "live/tagged_control.h"
#include "live/tagged_requests.h"

namespace ptz {

// Turns a packed run of records into blocking exchanges on the calling thread, one at a time, so
// the call lasts for the pauses and exchanges together.
int SendAssembled(live::LiveSession& session, uint32_t target_value, const uint8_t* bytes,
                  uint32_t length, uint32_t wait_after, uint32_t interval, uint8_t tag,
                  const Sleeper& sleep) {
  int answered = 0;
  uint32_t p = 0;
  while (p + 2 <= length && bytes[p] == tag) {
    const uint32_t n = bytes[p + 1];
    // With length 7 and a first n of 3, the second record starts at 5 and fits only if its n is 0.
    if (p + 2 + n > length) break;
    sleep(interval);
    live::TaggedRequest request;
    if (live::BuildPtzCommandRequest(request, session.sessionId, target_value, bytes + p + 2, n)) {
      uint8_t reply[20];
      if (live::TaggedExchange(session, request, reply, sizeof reply)) ++answered;
    }
    p += n + 2;
  }
  if (wait_after > 0) sleep(wait_after);
  return answered;
}

}  // namespace ptz
