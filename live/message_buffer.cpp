// SendPlain and the ReadPlain state machine.
#include "live/message_buffer.h"

#include <cstring>

#include "live/framing.h"

namespace live {

bool SendPlain(MessageBuffer* buffer, uint32_t code, uint32_t length, const void* payload) {
  if (buffer == nullptr) return false;
  if (payload == nullptr && length != 0) return false;
  if (length > kMaxPlainSendPayload) return false;
  PutU32(buffer->sendArea, code);
  PutU32(buffer->sendArea + 4, length);
  if (length != 0 && payload != buffer->sendArea + 8) {
    std::memmove(buffer->sendArea + 8, payload, length);
  }
  if (SendAll(buffer->socket, buffer->sendArea, length + 8) != static_cast<long>(length + 8))
    return false;
  // A recorder that keeps Nagle's algorithm holds the second piece of its answer until the
  // first is acknowledged; acknowledging at once saves a delayed-acknowledgement wait (40 ms)
  // at every reply and stream start.
  buffer->socket.RequestQuickAck();
  return true;
}

namespace {

void ResetReceive(MessageBuffer* b) {
  b->receiveState = kExpectCode;
  b->receivedSoFar = 0;
  b->stillToRead = 0;
  b->failedAttempts = 0;
}

// Runs the step of the current state once. True when the step succeeded.
bool ReadStep(MessageBuffer* b) {
  uint8_t* area = b->receiveArea;
  switch (b->receiveState) {
    case kExpectCode:
      if (ReceiveAll(b->socket, area, 4) != 4) return false;
      b->receivedSoFar = 4;
      b->receiveState = kExpectLength;
      return true;
    case kExpectLength: {
      if (ReceiveAll(b->socket, area + 4, 4) != 4) return false;
      uint32_t length = GetU32(area + 4);
      if (length > kMaxPlainReceivePayload) {
        b->receiveState = kPayloadTooLong;
        return true;
      }
      b->stillToRead = length;
      b->receivedSoFar = 8;
      b->receiveState = kExpectPayload;
      return true;
    }
    case kExpectPayload:
      if (b->stillToRead != 0) {
        if (ReceiveAll(b->socket, area + b->receivedSoFar, b->stillToRead) < 0) return false;
        b->receivedSoFar += b->stillToRead;
        b->stillToRead = 0;
      }
      area[b->receivedSoFar] = 0;
      b->receiveState = kComplete;
      return true;
    default:
      return false;
  }
}

}  // namespace

bool ReadPlain(MessageBuffer* buffer) {
  if (buffer == nullptr) return false;
  buffer->SetReceivedCode(0xFFFFFFFFu);
  ResetReceive(buffer);
  for (;;) {
    if (buffer->receiveState == kComplete) {
      ResetReceive(buffer);
      return true;
    }
    if (buffer->receiveState == kPayloadTooLong) {
      ResetReceive(buffer);
      return false;
    }
    if (ReadStep(buffer)) {
      buffer->failedAttempts = 0;
    } else if (++buffer->failedAttempts > 3) {
      ResetReceive(buffer);
      return false;
    }
  }
}

}  // namespace live
