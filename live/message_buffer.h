// The plain protocol's working buffer: send and receive areas, the receive state machine,
// and the stream ring that the network thread fills.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "live/byte_order.h"
#include "live/stream_ring.h"
#include "platform/net/tcp_socket.h"

namespace live {

inline constexpr size_t kAreaSize = 40960;
inline constexpr uint32_t kMaxPlainSendPayload = kAreaSize - 8;      // 40952
inline constexpr uint32_t kMaxPlainReceivePayload = kAreaSize - 9;   // 40951, room for the zero

enum ReceiveState : uint32_t {
  kExpectCode = 0,
  kExpectLength = 1,
  kExpectPayload = 2,
  kComplete = 3,
  kPayloadTooLong = 5,
};

struct MessageBuffer {
  uint8_t sendArea[kAreaSize] = {};
  uint8_t receiveArea[kAreaSize] = {};
  uint32_t receivedSoFar = 0;
  uint32_t stillToRead = 0;
  uint32_t failedAttempts = 0;
  uint32_t receiveState = kExpectCode;
  platform::TcpSocket socket;
  StreamRing ring;

  uint32_t ReceivedCode() const { return GetU32(receiveArea); }
  void SetReceivedCode(uint32_t code) { PutU32(receiveArea, code); }
  uint32_t ReceivedLength() const { return GetU32(receiveArea + 4); }
  const uint8_t* Payload() const { return receiveArea + 8; }
  // Payload word i, or 0 when the payload is too short to hold it.
  uint32_t PayloadWord(size_t i) const {
    return ReceivedLength() >= 4 * (i + 1) ? GetU32(Payload() + 4 * i) : 0;
  }
};

// Sends code, length and payload in one message. False when the buffer or the payload is
// missing (with a nonzero length), when the payload is longer than the send area holds, or
// when the send fails. The payload may already lie in the send area behind the header.
bool SendPlain(MessageBuffer* buffer, uint32_t code, uint32_t length, const void* payload);

// Reads one whole message into the receive area. The received code is 0xFFFFFFFF until a code
// has been read. False on a failed read (after three retries of the failing step) or a payload
// longer than 40951 bytes.
bool ReadPlain(MessageBuffer* buffer);

}  // namespace live
