// A decoded picture: 24-bit pixels in blue, green, red order, shown as a bottom-up bitmap.
#pragma once

#include <cstdint>
#include <vector>

namespace media {

// Rows are `width * 3` bytes with no padding. Row 0 is the lowest address, which a bottom-up
// bitmap shows at the bottom of the screen.
struct DecodedPicture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes

  int Stride() const { return width * 3; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  void Resize(int w, int h) {
    width = w;
    height = h;
    pixels.assign(static_cast<size_t>(w) * h * 3, 0);
  }
};

}  // namespace media
