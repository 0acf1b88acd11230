// ServeMediaPictures and ServeEventMessages.
#include "sim/side_streams.h"

#include <algorithm>

#include "live/byte_order.h"
#include "platform/tick.h"
#include "sim/tagged_replies.h"
#include "sim/time_record.h"

namespace sim {

namespace {

// Waits until `*due`, then moves it on by one period; a sender that has fallen behind by more
// than a period starts afresh instead of sending a burst.
bool WaitForTurn(PeerLink& link, uint32_t* due, uint32_t period) {
  int32_t ahead = static_cast<int32_t>(*due - platform::TickCount());
  if (ahead > 0 && !link.Idle(static_cast<uint32_t>(ahead))) return false;
  if (link.Stopping()) return false;
  *due += period;
  if (static_cast<int32_t>(platform::TickCount() - *due) > static_cast<int32_t>(period)) {
    *due = platform::TickCount() + period;
  }
  return true;
}

// The next selected camera after `last`, cycling through the 32 bits.
int NextCamera(uint32_t mask, int last) {
  for (int step = 1; step <= 32; ++step) {
    int camera = (last + step) % 32;
    if (mask & (1u << camera)) return camera;
  }
  return -1;
}

std::vector<uint8_t> MediaHeader(uint32_t magic, uint32_t total, int camera, uint32_t number,
                                 uint8_t format, uint8_t kind) {
  std::vector<uint8_t> header(kMediaHeaderSize, 0);
  live::PutU32(header.data(), magic);
  live::PutU32(header.data() + 4, total);
  // Bytes 8-31 are the recorder's own; it keeps the camera and a running number there.
  live::PutU32(header.data() + 8, static_cast<uint32_t>(camera));
  live::PutU32(header.data() + 12, number);
  header[32] = format;
  header[34] = kind;
  return header;
}

}  // namespace

void MediaFormatSize(uint8_t format, int* width, int* height) {
  switch (format) {
    case 22:
      *width = 176, *height = 112;
      break;
    case 23:
      *width = 352, *height = 240;
      break;
    case 24:
      *width = 352, *height = 288;
      break;
    default:
      *width = 176, *height = 144;
      break;
  }
}

void ServeMediaPictures(RecorderContext& context, PeerLink& link, const TaggedSession& session) {
  const RecorderConfig& config = context.config;
  std::vector<uint8_t> preamble(kMediaPreambleSize, 0);
  if (!link.Send(preamble.data(), preamble.size())) return;

  int width = 0, height = 0;
  MediaFormatSize(config.mediaFormat, &width, &height);
  const bool unthrottled = config.framesPerSecond == 0;
  const uint32_t period =
      unthrottled ? 0 : 1000 / std::clamp<uint32_t>(config.framesPerSecond, 1, 1000);
  // Unthrottled, the pictures of one camera are encoded once and sent again in a loop that
  // starts with a key picture, so that the encoder does not set the pace.
  constexpr size_t kLoopLength = 50;
  std::vector<std::vector<uint8_t>> loop;
  size_t replayed = 0;
  uint32_t due = platform::TickCount();
  uint32_t pictures = 0;
  int camera = -1;
  for (;;) {
    if (!WaitForTurn(link, &due, period)) return;
    uint32_t mask = session.cameraMask.load() & CameraMask(config);
    if (mask == 0) {
      if (unthrottled && !link.Idle(1)) return;
      continue;
    }
    const int previous = camera;
    camera = NextCamera(mask, camera);
    if (camera != previous) {
      context.pictures->StartStream(camera, width, height);
      loop.clear();
      replayed = 0;
    }

    std::vector<uint8_t> picture;
    if (unthrottled && loop.size() == kLoopLength) {
      picture = loop[replayed++ % kLoopLength];
    } else {
      picture = context.pictures->NextFrame(camera, width, height);
      if (unthrottled) loop.push_back(picture);
    }
    if (config.frameSizeOverride != 0) picture.resize(config.frameSizeOverride, 0x5A);
    // The client's picture area holds no more than the header allows.
    picture.resize(std::min<size_t>(picture.size(), kMediaTotalLimit - kMediaHeaderSize));
    uint32_t total = static_cast<uint32_t>(kMediaHeaderSize + picture.size());
    uint32_t magic = kMediaMagic;

    bool stall_after = false;
    if (auto fault = context.faults.BeforePicture(pictures)) {
      if (CommitEndingFault(*fault, link)) return;
      if (fault->action == FaultAction::kBadMediaMagic) {
        magic = kMediaMagic ^ 0x01010101;
        stall_after = true;
      } else if (fault->action == FaultAction::kOversizeMediaLength) {
        total = fault->value;
        picture.clear();  // the header alone; the client must stop at it
        stall_after = true;
      }
    }
    std::vector<uint8_t> header =
        MediaHeader(magic, total, camera, pictures, config.mediaFormat, config.mediaKind);
    // Header and picture leave in one write, as one message of the recorder.
    header.insert(header.end(), picture.begin(), picture.end());
    if (!link.Send(header.data(), header.size())) return;
    ++pictures;
    context.counters.Add(&RecorderCounters::picturesSent);
    if (stall_after) {
      link.Stall();
      return;
    }
  }
}

void ServeEventMessages(RecorderContext& context, PeerLink& link, const TaggedSession& session) {
  const uint32_t interval = context.config.eventIntervalMs;
  if (interval == 0) {
    link.Stall();
    return;
  }
  uint32_t number = 0;
  for (;;) {
    if (!link.Idle(interval)) return;
    // An alarm notice: kind, a running number, the time. The client reads and drops it.
    std::vector<uint8_t> event = TaggedReply(kEventCode, session.id, 16 + 8 + 16);
    live::PutU32(event.data() + 16, 1);
    live::PutU32(event.data() + 20, number++);
    PutTimeRecord(event.data() + 24, ClockNow());
    if (!link.Send(event.data(), event.size())) return;
    context.counters.Add(&RecorderCounters::eventsSent);
  }
}

}  // namespace sim
