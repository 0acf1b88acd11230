// Inserting the 40 extra bits of extended-header recorders into video object layer headers.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// The value the simulated recorder puts in its extra field: a 32-bit field, then an 8-bit one.
// Neither holds a long run of zero bits, so no start code can appear across them.
inline constexpr uint32_t kExtraFieldHigh = 0x5A5AC3C3;
inline constexpr uint8_t kExtraFieldLow = 0xA5;

// Inserts the extra 40 bits after the marker bit that follows video_object_layer_height in
// every rectangular video object layer header of `bitstream`. Returns how many headers got
// them.
int InsertExtendedVolBits(std::vector<uint8_t>* bitstream);

}  // namespace sim
