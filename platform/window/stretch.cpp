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

  // Every picture is stretched on its way to the screen, so the loop matters: a destination
  // row whose source row is the one before is copied whole, an unscaled row is one copy, and
  // pixels are moved as 4-byte words (the fourth byte is overwritten by the next pixel).
  const size_t rowBytes = static_cast<size_t>(right - left) * 3;
  const bool unscaled = w == bmW && x >= 0;
  // Word moves read one byte past the pixel and write one byte past it: neither may leave its
  // row, so the last destination pixel and every source pixel at the row's end move as 3 bytes.
  size_t wordCount = 0;
  while (wordCount + 1 < sourceColumn.size() && sourceColumn[wordCount] < (bmW - 1) * 3) ++wordCount;
  int previousRow = -1;
  const uint8_t* previousDst = nullptr;
  for (int64_t dy = top; dy < bottom; ++dy) {
    const int shownRow = SourceIndex(dy - y, h, bmH);
    uint8_t* dst = screen.Row(static_cast<int>(dy)) + left * 3;
    if (shownRow == previousRow) {
      std::memcpy(dst, previousDst, rowBytes);
      previousDst = dst;
      continue;
    }
    const uint8_t* src = bitmap.Row(bmH - 1 - shownRow);
    if (unscaled) {
      std::memcpy(dst, src + (left - x) * 3, rowBytes);
    } else {
      size_t i = 0;
      for (; i < wordCount; ++i) {
        uint32_t pixel;
        std::memcpy(&pixel, src + sourceColumn[i], 4);
        std::memcpy(dst + 3 * i, &pixel, 4);
      }
      for (; i < sourceColumn.size(); ++i) std::memcpy(dst + 3 * i, src + sourceColumn[i], 3);
    }
    previousRow = shownRow;
    previousDst = dst;
  }
  return true;
}

}  // namespace platform
