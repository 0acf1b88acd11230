// A 24-bit picture in memory: blue, green, red bytes, bottom-up rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// Rows are `width * 3` bytes with no padding (every picture size the recorders use has a
// width that is a multiple of 4). Row 0 is at the lowest address and, as in a bottom-up
// device-independent bitmap, is shown at the bottom of the screen.
struct Bitmap {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes

  int Stride() const { return width * 3; }
  size_t SizeBytes() const { return pixels.size(); }
  bool Empty() const { return pixels.empty(); }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  // Sets the size and fills every pixel with zero (black).
  void Resize(int w, int h) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  }
};

}  // namespace platform
