// The plain recorder's continuous stream: video frames (code 41) with interleaved audio blocks
// (code 40), until the client's next request arrives.
#pragma once

#include <cstdint>

#include "sim/adpcm_encoder.h"
#include "sim/peer_link.h"
#include "sim/recorder_context.h"

namespace sim {

// What the plain main connection streams; changed by codes 14, 26 and 27.
struct StreamSettings {
  int camera = 0;
  uint32_t activeBits = 1;
  int width = 176;
  int height = 144;
  uint32_t framesSent = 0;  // over all streams of the connection, for the stream faults
};

enum class StreamEnd {
  kClientSpoke,  // the client's next request (or its close) is waiting to be read
  kStalled,      // a fault: the recorder sends nothing more on this connection
  kEnded,        // the connection is finished: failure, fault or Stop()
};

// Sends the stream. Each frame is a first message [u32 size, time record, u32 highlight flag,
// u32 active-channel bits] and continuation messages of `frameChunkSize` bytes; each audio
// block a first message [u32 size] and continuations. Between messages the client's socket is
// polled; once it has spoken, up to `streamLeftoverMessages` further messages still go out, as
// a recorder's queue drains, and the stream ends.
StreamEnd RunStream(RecorderContext& context, PeerLink& link, StreamSettings& settings,
                    TestTone& tone);

}  // namespace sim
