// What a vertical flip needs to know of a video object layer, read from its header.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace media::flip {

struct VolInfo {
  int width = 0;
  int height = 0;
  int mbWidth = 0;
  int mbHeight = 0;
  int timeIncrementBits = 1;  // of vop_time_increment
  int quantBits = 5;          // of vop_quant and a video packet's quant_scale
  bool packets = false;       // pictures may be sent in video packets (resync markers on)
};

// Reads the layer header whose start code (00 00 01 2x) begins at data[0]. Returns nothing
// when the bytes end early or the layer uses a tool the flip does not rewrite: any shape but
// rectangular, interlace, sprites, samples of other than 8 bits, quarter-sample motion, data
// partitioning, new prediction, reduced resolution, scalability or complexity estimation, or
// a height that is not a whole number of macroblock rows (the rows would not map onto rows),
// or a side beyond 2048.
std::optional<VolInfo> ReadVolInfo(const uint8_t* data, size_t size);

}  // namespace media::flip
