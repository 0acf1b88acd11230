// Nearest-neighbour stretch of a bottom-up bitmap into the top-down window image.
#include "platform/window/stretch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// The source index under the centre of destination pixel i of n, for a source of m pixels.
int SourceIndex(int64_t i, int64_t n, int64_t m) {
  return static_cast<int>(std::min<int64_t>(((2 * i + 1) * m) / (2 * n), m - 1));
}

}  // namespace

bool StretchToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h) {
  const int bmW = bitmap.width;
  const int bmH = bitmap.height;
  if (bmW <= 0 || bmH <= 0 || w <= 0 || h <= 0) return false;
  if (bitmap.pixels.size() < static_cast<size_t>(bmW) * bmH * 3) return false;
  screen.lastStretch = Rect{x, y, static_cast<int>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(int64_t{y} + h, INT32_MAX))};
  ++screen.stretchCount;
  if (screen.pixels.size() < static_cast<size_t>(screen.width) * screen.height * 3) return true;

  // Work in 64 bits: the destination may lie partly far outside the window.
  const int64_t left = std::max<int64_t>(x, 0);
  const int64_t top = std::max<int64_t>(y, 0);
  const int64_t right = std::min<int64_t>(int64_t{x} + w, screen.width);
  const int64_t bottom = std::min<int64_t>(int64_t{y} + h, screen.height);
  if (right <= left || bottom <= top) return true;

  std::vector<int> sourceColumn(static_cast<size_t>(right - left));
  for (int64_t dx = left; dx < right; ++dx)
    sourceColumn[static_cast<size_t>(dx - left)] = SourceIndex(dx - x, w, bmW) * 3;

  for (int64_t dy = top; dy < bottom; ++dy) {
    const int shownRow = SourceIndex(dy - y, h, bmH);
    const uint8_t* src = bitmap.Row(bmH - 1 - shownRow);
    uint8_t* dst = screen.Row(static_cast<int>(dy)) + left * 3;
    for (int offset : sourceColumn) {
      std::memcpy(dst, src + offset, 3);
      dst += 3;
    }
  }
  return true;
}

}  // namespace platform
