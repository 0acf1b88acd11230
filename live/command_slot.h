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

// How long a command may wait for the slot and its hand-over. The network thread keeps the
// slot for one exchange (ending a stream, sending the command, reading its reply), which on a
// slow link to a slow recorder takes a second or two. Five seconds is more than twice that and
// still short enough for a user who clicked to be told that the command did not go out.
inline constexpr uint32_t kCommandWaitLimitMs = 5000;

}  // namespace live
