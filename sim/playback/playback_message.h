// One message a client sent to the simulated playback service, as the tests look at it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim::playback {

struct PlaybackMessage {
  int connection = 0;          // 1, 2, ... in the order connections were accepted
  std::vector<uint8_t> bytes;  // the whole message: header and payload, without the prefix

  uint8_t Version() const { return Byte(0); }
  uint8_t Class() const { return Byte(1); }
  uint8_t Command() const { return Byte(2); }
  uint8_t ReplyFlag() const { return Byte(3); }
  bool Is(uint8_t message_class, uint8_t command) const {
    return Class() == message_class && Command() == command;
  }
  uint8_t Byte(size_t offset) const { return offset < bytes.size() ? bytes[offset] : 0; }
  uint16_t U16(size_t offset) const;  // 0 past the end
  uint32_t U32(size_t offset) const;  // 0 past the end
  // ReadFrames: the picture numbers asked for (as many as the message holds of its count).
  std::vector<uint16_t> FrameNumbers() const;
};

}  // namespace sim::playback
