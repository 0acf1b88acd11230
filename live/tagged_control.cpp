// Tagged requests after the login.
#include "live/tagged_control.h"

#include "live/connection.h"
#include "live/framing.h"
#include "live/tagged_requests.h"

namespace live {

bool TaggedExchange(LiveSession& session, const TaggedRequest& request, uint8_t* reply,
                    uint32_t expected) {
  // Held from the send until the reply is read: both callers share one byte stream, and an
  // interleaved exchange could pick up the other's reply.
  std::lock_guard<std::mutex> guard(session.taggedRequestLock);
  platform::TcpSocket main = ConnectionCopy(session, session.mainConnection);
  if (!main) return false;
  if (SendAll(main, request.bytes, request.length) != static_cast<long>(request.length)) return false;
  return ReadTaggedReply(main, reply, expected, nullptr);
}

bool SelectTaggedCameras(LiveSession& session, uint32_t mask) {
  TaggedRequest request;
  BuildSelectCamerasRequest(request, session.sessionId, mask);
  uint8_t reply[20];
  // The reply's content is not examined; true says only that the exchange went through.
  return TaggedExchange(session, request, reply, sizeof reply);
}

// With mask 0b10110 and entry 1, bit 1 is passed over as entry 0 and bit 2 matches, giving 4.
uint32_t TaggedCameraBitOfEntry(uint32_t camera_mask, int entry) {
  if (entry < 0) return 0;
  int seen = 0;
  for (int i = 0; i < 32; ++i) {
    if (!((camera_mask >> i) & 1)) continue;
    if (seen++ == entry) return 1u << i;
  }
  return 0;
}

}  // namespace live
