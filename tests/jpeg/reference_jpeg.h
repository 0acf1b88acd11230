// A deliberately plain JPEG encoder written straight from the description of the algorithm:
// the yardstick that the encoder's fast forms must match byte for byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jpegref {

// The whole file for a bottom-up BGR picture with rows `stride` bytes apart, without any
// size limit. Empty for a size below 1.
std::vector<uint8_t> Encode(const uint8_t* source, size_t stride, int width, int height,
                            int quality);

}  // namespace jpegref
