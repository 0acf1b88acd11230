// The playback connection's receive loop: framing, then filing, of every incoming message.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/net/tcp_socket.h"
#include "playback/picture_sink.h"
#include "playback/rpb_replies.h"

namespace playback {

// The bytes the recorder sends, in order.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads exactly `size` bytes; false when the connection ended or failed first.
  virtual bool ReadExactly(uint8_t* into, size_t size) = 0;
};

class SocketByteSource : public ByteSource {
 public:
  // Keeps its own copy of the socket, so that a Close() elsewhere cannot free the descriptor
  // under a blocked read.
  explicit SocketByteSource(platform::TcpSocket socket) : m_socket(std::move(socket)) {}
  bool ReadExactly(uint8_t* into, size_t size) override {
    return platform::ReceiveExactly(m_socket, into, size) == static_cast<long>(size);
  }

 private:
  platform::TcpSocket m_socket;
};

enum class ReceiveEnd { kReadFailed, kBadPrefix, kStopped };

// Reads messages into `buffer` (kBufferSize bytes) and hands each whole message to
// `on_message` until a read fails, a prefix is broken (first byte not 0, length outside 64 to
// 262136) or `stop` is set. A message whose command byte is 7 is taken as its header alone.
ReceiveEnd ReceiveMessages(ByteSource& source, uint8_t* buffer, const std::atomic<uint32_t>& stop,
                           const std::function<void(uint8_t*, size_t)>& on_message);

// Files one message in `store`, hands a picture to `sink` (when there is one) and sets the
// sink up for an opened file of another size (a width of 360 is set up as 352). Returns true
// when the message ends a waiting request.
bool FileIncoming(RpbReplyStore& store, RpbPictureSink* sink, uint8_t* message, size_t length);

}  // namespace playback
