// Reading the fields of a recorded client message.
#include "sim/playback/playback_message.h"

#include "live/byte_order.h"

namespace sim::playback {

// Reads message fields by byte offset; one that does not fit whole reads as 0, so callers need no
// length check.
uint16_t PlaybackMessage::U16(size_t offset) const {
  return offset + 2 <= bytes.size() ? live::GetU16(&bytes[offset]) : 0;
}

uint32_t PlaybackMessage::U32(size_t offset) const {
  return offset + 4 <= bytes.size() ? live::GetU32(&bytes[offset]) : 0;
}

std::vector<uint16_t> PlaybackMessage::FrameNumbers() const {
  std::vector<uint16_t> numbers;
  const size_t count = U16(66);
  // A count of 10 in a 100-byte message yields 2 numbers, at 96 and 98.
  for (size_t i = 0; i < count && 96 + 2 * i + 2 <= bytes.size(); ++i) {
    numbers.push_back(U16(96 + 2 * i));
  }
  return numbers;
}

}  // namespace sim::playback
