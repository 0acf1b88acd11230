// Values shared by the reading and the writing of MPEG-4 pictures: the coded macroblock types
// and the width of a field that must hold a number.
#pragma once

#include <bit>
#include <cstdint>

namespace media::flip {

// The macroblock types that MCBPC codes.
enum MbType { kTypeInter = 0, kTypeInterQ = 1, kTypeInter4v = 2, kTypeIntra = 3, kTypeIntraQ = 4 };

// The bits needed to write `value` (0 for 0).
inline int BitsFor(uint32_t value) {
  return static_cast<int>(std::bit_width(value));
}

}  // namespace media::flip
