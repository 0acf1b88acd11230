// RunStream: pacing, framing and the stream faults.
#include "sim/stream_writer.h"

#include <algorithm>
#include <deque>
#include <optional>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "sim/plain_replies.h"
#include "sim/time_record.h"

namespace sim {

namespace {

constexpr uint32_t kFrameCode = 41;
constexpr uint32_t kAudioCode = 40;
constexpr size_t kFrameLimit = 4 * 1024 * 1024;  // no real frame comes near this
constexpr int kPollMs = 10;

using Queue = std::deque<std::vector<uint8_t>>;

// The signed difference keeps this right when the 32-bit tick count wraps: at = 5 with the count
// at 0xFFFFFFFE gives 7, not yet due. It holds as long as the two lie less than 2^31 ticks apart.
bool Due(uint32_t at) {
  return static_cast<int32_t>(at - platform::TickCount()) <= 0;
}

// Moves `*at` one period on; a writer that has fallen behind by more than a period starts
// afresh instead of sending a burst.
void Advance(uint32_t* at, uint32_t period) {
  *at += period;
  // With a period of 40 and *at moved to 1040, tick 1070 is 30 late and the schedule stands, so
  // the next turn is due at once; tick 1090 is 50 late and the schedule restarts at 1130.
  if (static_cast<int32_t>(platform::TickCount() - *at) > static_cast<int32_t>(period)) {
    *at = platform::TickCount() + period;
  }
}

void QueueChunks(Queue& queue, uint32_t code, const std::vector<uint8_t>& bytes, uint32_t chunk) {
  // A chunk size of 0 would never move the loop on, so at least one byte goes into each message;
  // the upper bound keeps a piece within one plain message.
  chunk = std::clamp<uint32_t>(chunk, 1, kPlainPayloadLimit);
  for (size_t at = 0; at < bytes.size(); at += chunk) {
    // The last piece is the remainder: 2500 bytes in chunks of 1000 go out as 1000, 1000 and 500.
    // Empty input queues nothing.
    size_t n = std::min<size_t>(chunk, bytes.size() - at);
    queue.push_back(PlainMessage(code, bytes.data() + at, n));
  }
}

// The state of one RunStream call. QueueFrame and QueueAudio fill m_queue with complete messages,
// and Run sends them one by one. The references must outlive the object; m_settings.framesSent is
// written back through one of them and so carries on into the connection's next stream.
class Stream {
 public:
  Stream(RecorderContext& context, PeerLink& link, StreamSettings& settings, TestTone& tone)
      : m_context(context),
        m_config(context.config),
        m_link(link),
        m_settings(settings),
        m_tone(tone) {}

  StreamEnd Run() {
    m_context.counters.Add(&RecorderCounters::streamsStarted);
    m_context.pictures->StartStream(m_settings.camera, m_settings.width, m_settings.height);
    // Rates are capped at 1000 because a higher one would divide down to a period of 0. 30 frames
    // per second give 33; a rate of 0 means as fast as possible here, but no audio at all below.
    const uint32_t frame_period =
        m_config.framesPerSecond == 0
            ? 1
            : 1000 / std::clamp<uint32_t>(m_config.framesPerSecond, 1, 1000);
    const uint32_t audio_period =
        m_config.audioBlocksPerSecond == 0
            ? 0
            : 1000 / std::clamp<uint32_t>(m_config.audioBlocksPerSecond, 1, 1000);
    uint32_t next_frame = platform::TickCount();
    uint32_t next_audio = next_frame + frame_period / 2;  // between two frames
    for (;;) {
      if (m_link.Stopping()) return StreamEnd::kEnded;
      // A fault in progress is committed whole before the client is listened to again.
      if (!m_stallWhenSent && m_link.ClientSpoke(0)) return DrainLeftovers();
      // New content is made only when the queue is empty, so the messages of a frame and of an
      // audio block never mix. When both are due, the frame goes first.
      if (m_queue.empty()) {
        if (m_stallWhenSent) return StreamEnd::kStalled;
        if (m_config.silentStream) {
          // Streams nothing, yet answers the next request like any other stream.
          m_link.ClientSpoke(kPollMs);
          continue;
        }
        if (Due(next_frame)) {
          Advance(&next_frame, frame_period);
          // A returned end means that a fault took the place of the frame and nothing was queued
          // for it.
          if (auto end = QueueFrame()) return *end;
        } else if (audio_period != 0 && Due(next_audio)) {
          Advance(&next_audio, audio_period);
          QueueAudio();
        } else {
          // The result can be dropped, since the top of the loop asks again before anything else
          // is queued.
          m_link.ClientSpoke(kPollMs);
          continue;
        }
      }
      // One message per pass, so that Stop() and the client are noticed between the pieces of a
      // large frame.
      if (!SendFront()) return StreamEnd::kEnded;
    }
  }

 private:
  StreamEnd DrainLeftovers() {
    // The limit counts messages, not frames: with five queued and a limit of 2, two go out and
    // three are discarded, which can cut a frame short.
    for (uint32_t i = 0; i < m_config.streamLeftoverMessages && !m_queue.empty(); ++i) {
      if (!SendFront()) return StreamEnd::kEnded;
    }
    return StreamEnd::kClientSpoke;
  }

  // The queue must not be empty. The message leaves the queue before it is sent, so a failed send
  // is not repeated.
  bool SendFront() {
    std::vector<uint8_t> message = std::move(m_queue.front());
    m_queue.pop_front();
    return m_link.Send(message.data(), message.size());
  }

  // Queues the next frame's messages; the end of the stream when a fault ends it instead.
  std::optional<StreamEnd> QueueFrame() {
    uint32_t continuation_code = kFrameCode;
    std::optional<uint32_t> oversize;
    // The fault plan is asked with the number of frames already begun on the connection, so the
    // first frame is number 0. A stall or an ending fault returns before the counters move, and
    // that frame is not counted.
    if (auto fault = m_context.faults.BeforeFrame(m_settings.framesSent)) {
      if (fault->action == FaultAction::kStall) return StreamEnd::kStalled;
      if (CommitEndingFault(*fault, m_link)) return StreamEnd::kEnded;
      if (fault->action == FaultAction::kWrongContinuationCode) continuation_code = fault->value;
      if (fault->action == FaultAction::kOversizeLength) oversize = fault->value;
    }
    ++m_settings.framesSent;
    m_context.counters.Add(&RecorderCounters::framesSent);

    std::vector<uint8_t> frame =
        m_context.pictures->NextFrame(m_settings.camera, m_settings.width, m_settings.height);
    if (m_config.frameSizeOverride != 0) frame.resize(m_config.frameSizeOverride, 0x5A);
    // This comes after the override, so a configured size is held to the limit as well.
    frame.resize(std::min(frame.size(), kFrameLimit));

    uint8_t first[28];
    // The announced size must be taken after both resizes, since it has to equal the sum of the
    // continuation pieces.
    live::PutU32(first, static_cast<uint32_t>(frame.size()));
    PutTimeRecord(first + 4, ClockNow());
    live::PutU32(first + 20, m_config.highlightFlag);
    live::PutU32(first + 24, m_settings.activeBits);
    m_queue.push_back(PlainMessage(kFrameCode, first, sizeof first));
    if (oversize) {
      // Behind a proper first message, the first piece of the frame announces more than any
      // client can hold; nothing sensible can follow it.
      std::vector<uint8_t> header(kPlainHeaderSize);
      live::PutU32(header.data(), kFrameCode);
      live::PutU32(header.data() + 4, *oversize);
      m_queue.push_back(std::move(header));
      // Run still sends both queued messages without listening to the client, then finds the queue
      // empty and returns kStalled.
      m_stallWhenSent = true;
      return std::nullopt;
    }
    QueueChunks(m_queue, continuation_code, frame, m_config.frameChunkSize);
    return std::nullopt;
  }

  void QueueAudio() {
    std::vector<uint8_t> block = m_tone.NextBlock();
    // The first message carries only the block's size; the samples follow under the same code.
    m_queue.push_back(PlainMessage(kAudioCode, U32Payload({static_cast<uint32_t>(block.size())})));
    QueueChunks(m_queue, kAudioCode, block, m_config.audioChunkSize);
    m_context.counters.Add(&RecorderCounters::audioBlocksSent);
  }

  RecorderContext& m_context;
  const RecorderConfig& m_config;
  PeerLink& m_link;
  StreamSettings& m_settings;
  TestTone& m_tone;
  Queue m_queue;
  bool m_stallWhenSent = false;
};

}  // namespace

StreamEnd RunStream(RecorderContext& context, PeerLink& link, StreamSettings& settings,
                    TestTone& tone) {
  return Stream(context, link, settings, tone).Run();
}

}  // namespace sim
