// The tagged protocol's media and event connection readers.
#pragma once

#include <atomic>
#include <cstdint>

#include "live/live_session.h"

namespace live {

// Reads event messages and drops them until a read fails, a message is malformed or `stop`
// is set. Runs on the event reader thread.
void RunEventReader(platform::TcpSocket socket, const std::atomic<uint8_t>& stop);

// Reads the preamble, then pictures, handing each to the session's MediaPicture hook. Returns
// true when it ended because `stop` was set, false when a read failed or a header was not
// acceptable. Runs on the media reader thread.
bool RunMediaReader(LiveSession& session, platform::TcpSocket socket,
                    const std::atomic<uint8_t>& stop);

}  // namespace live
