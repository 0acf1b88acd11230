// The pixels of a window's client area as the program last drew them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/window/geometry.h"

namespace platform {

// Blue, green, red bytes, rows top-down (row 0 is the top of the client area), no padding:
// the same pixel order as a picture bitmap, but upright in memory like the screen itself.
// The last stretch is kept so that a caller can see where a picture was put, as a test of
// the presentation would look at the screen.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes
  Rect lastStretch;             // destination of the most recent stretch, unclipped
  uint32_t stretchCount = 0;    // stretches since the image was created

  int Stride() const { return width * 3; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  Size GetSize() const { return {width, height}; }
  // Sets the size; every pixel becomes black, as a freshly created window's area is unpainted.
  void Resize(Size size) {
    width = size.width < 0 ? 0 : size.width;
    height = size.height < 0 ? 0 : size.height;
    pixels.assign(static_cast<size_t>(width) * height * 3, 0);
  }
};

}  // namespace platform
