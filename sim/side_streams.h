// What the tagged recorder sends on a session's media and event connections after their login.
#pragma once

#include "sim/peer_link.h"
#include "sim/recorder_context.h"
#include "sim/tagged_sessions.h"

namespace sim {

inline constexpr size_t kMediaPreambleSize = 1200;
inline constexpr size_t kMediaHeaderSize = 36;
inline constexpr uint32_t kMediaMagic = 0x526F5365;
inline constexpr uint32_t kMediaTotalLimit = 716800;
inline constexpr uint32_t kEventCode = 161;

// The 1200-byte preamble, then one picture about every 1/fps seconds of a camera the session's
// mask selects (in turn when several are selected; none while the mask is 0).
void ServeMediaPictures(RecorderContext& context, PeerLink& link, const TaggedSession& session);
// An event message every `eventIntervalMs` (none when 0) until the client leaves.
void ServeEventMessages(RecorderContext& context, PeerLink& link, const TaggedSession& session);

// Width and height of a picture format byte (21-24); 176x144 for any other value.
void MediaFormatSize(uint8_t format, int* width, int* height);

}  // namespace sim
