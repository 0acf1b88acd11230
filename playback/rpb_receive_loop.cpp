// Reading framed playback messages and passing each to the reply store or the player.
#include "playback/rpb_receive_loop.h"

#include "live/byte_order.h"

namespace playback {

ReceiveEnd ReceiveMessages(ByteSource& source, uint8_t* buffer, const std::atomic<uint32_t>& stop,
                           const std::function<void(uint8_t*, size_t)>& on_message) {
  while (!stop.load(std::memory_order_acquire)) {
    uint8_t prefix[kPrefixSize];
    if (!source.ReadExactly(prefix, sizeof prefix)) return ReceiveEnd::kReadFailed;
    const uint32_t length = live::GetU32(prefix + 1);
    // Anything else means we have lost the message boundaries; nothing after it can be trusted.
    if (prefix[0] != 0 || length < kHeaderSize || length > kMaxMessageLength) {
      return ReceiveEnd::kBadPrefix;
    }
    if (!source.ReadExactly(buffer, kHeaderSize)) return ReceiveEnd::kReadFailed;
    size_t whole = length;
    if (buffer[2] == rpb::kHeaderOnly) {
      whole = kHeaderSize;
    } else if (length > kHeaderSize) {
      if (!source.ReadExactly(buffer + kHeaderSize, length - kHeaderSize)) {
        return ReceiveEnd::kReadFailed;
      }
    }
    if (stop.load(std::memory_order_acquire)) break;
    on_message(buffer, whole);
  }
  return ReceiveEnd::kStopped;
}

bool FileIncoming(RpbReplyStore& store, RpbPictureSink* sink, uint8_t* message, size_t length) {
  const FiledMessage filed = store.File(message, length);
  if (filed.kind == FiledMessage::Kind::kPicture) {
    if (sink) sink->ShowPicture(message + filed.payloadOffset, filed.payloadLength);
    return false;
  }
  // The player is ready for the file's size before the waiting request learns it is open.
  if (filed.opened && sink &&
      (filed.width != sink->SetUpWidth() || filed.height != sink->SetUpHeight())) {
    sink->SetUp(filed.width == 360 ? 352 : filed.width, filed.height);
  }
  return filed.clearsReplyPending;
}

}  // namespace playback
