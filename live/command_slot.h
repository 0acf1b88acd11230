// The one command at a time that the user interface hands to the plain network thread.
#pragma once

#include <cstdint>
#include <cstring>

namespace live {

struct CommandSlot {
  static constexpr uint32_t kMaxPayload = 120;
  uint32_t code = 0;
  uint32_t length = 0;
  uint8_t payload[kMaxPayload] = {};

  // Fills the slot; a payload longer than the slot holds is cut to it.
  void Set(uint32_t c, const void* data = nullptr, uint32_t n = 0) {
    code = c;
    length = n > kMaxPayload ? kMaxPayload : n;
    std::memset(payload, 0, sizeof payload);
    if (data && length) std::memcpy(payload, data, length);
  }
};
static_assert(sizeof(CommandSlot) == 128, "a command slot is 128 bytes");

}  // namespace live
