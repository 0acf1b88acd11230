// Media and event readers.
#include "live/readers.h"

#include <memory>

#include "live/framing.h"
#include "platform/net/buffered_receiver.h"

namespace live {

void RunEventReader(platform::TcpSocket socket, const std::atomic<uint8_t>& stop) {
  uint8_t header[kTaggedHeaderSize];
  while (!stop.load()) {
    if (ReceiveAll(socket, header, sizeof header) < 0) return;
    uint32_t total = GetU32(header + 4);
    // A length below the header or beyond any event means the stream is lost.
    if (total < kTaggedHeaderSize || total > kMaxTaggedReply) return;
    if (!DrainBytes(socket, total - kTaggedHeaderSize)) return;
  }
}

bool RunMediaReader(LiveSession& session, platform::TcpSocket socket,
                    const std::atomic<uint8_t>& stop) {
  if (stop.load()) return true;
  // Pictures come back to back; reading them in large pieces saves a receive call (and the
  // acknowledgement it sends) per header.
  platform::BufferedReceiver receiver(socket);
  if (!receiver.Drain(kMediaPreambleSize)) return stop.load();
  // Guard bytes on both sides: the decoder reads its bitstream in aligned words.
  constexpr size_t kGuard = 16;
  std::unique_ptr<uint8_t[]> memory(new uint8_t[kMaxMediaPicture + 2 * kGuard]());
  uint8_t* picture = memory.get() + kGuard;
  uint8_t raw[kMediaHeaderSize];
  while (!stop.load()) {
    if (!receiver.ReceiveExactly(raw, sizeof raw)) return stop.load();
    MediaHeader header = MediaHeader::Parse(raw);
    if (!header.Acceptable()) return false;
    size_t length = header.totalLength - kMediaHeaderSize;
    if (!receiver.ReceiveExactly(picture, length)) return stop.load();
    if (stop.load()) break;
    session.Hooks().MediaPicture(header, picture, length);
  }
  return true;
}

}  // namespace live
