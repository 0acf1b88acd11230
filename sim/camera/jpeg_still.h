// JPEG still pictures of the synthetic camera, for the still-picture exchange.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

// Compresses a width x height blue-green-red picture (top row first in memory) as a baseline
// JPEG file with 4:2:0 subsampling. Returns the file, empty on failure.
std::vector<uint8_t> CompressJpeg(const uint8_t* pixels, int width, int height, int quality);

}  // namespace sim
