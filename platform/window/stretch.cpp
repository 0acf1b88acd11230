// Nearest-neighbour and smooth stretches of a bottom-up bitmap into the top-down window image.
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

// Where destination pixel i of n falls in a source of m pixels: the source pixel at or left of
// the point under its centre and the point's distance past it in 256ths. Past either end the
// outer pixel is taken whole.
struct Tap {
  int index;
  int weight;  // of the next pixel, 0..255
};

Tap SourceTap(int64_t i, int64_t n, int64_t m) {
  const int64_t at = ((2 * i + 1) * m * 256) / (2 * n) - 128;
  if (at <= 0) return {0, 0};
  const int64_t index = at >> 8;
  if (index >= m - 1) return {static_cast<int>(m - 1), 0};
  return {static_cast<int>(index), static_cast<int>(at & 255)};
}

// dst = the blend of two rows, `weight` 256ths of the way from `upper` to `lower`. In 16 bits
// (255 * 256 + 128 fits), on pointers that do not overlap, so that it vectorises.
void BlendRows(uint8_t* __restrict dst, const uint8_t* __restrict upper,
               const uint8_t* __restrict lower, size_t n, uint16_t weight) {
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  for (size_t k = 0; k < n; ++k)
    dst[k] =
        static_cast<uint8_t>(static_cast<uint16_t>(upper[k] * keep + lower[k] * weight + 128) >> 8);
}

// dst[k] = the blend of a[k] and b[k], weight[k] 256ths of the way to b (0..255).
void BlendBytes(uint8_t* __restrict dst, const uint8_t* __restrict a, const uint8_t* __restrict b,
                const uint16_t* __restrict weight, size_t n) {
  for (size_t k = 0; k < n; ++k)
    dst[k] = static_cast<uint8_t>(
        static_cast<uint16_t>(a[k] * (256 - weight[k]) + b[k] * weight[k] + 128) >> 8);
}

// The part of destination (x, y, w, h) that lies in the window, in 64 bits: the destination
// may lie partly far outside it.
struct Clip {
  int64_t left, top, right, bottom;
};

// What both stretches do first: refuse an empty or inconsistent bitmap or destination (false),
// record the destination as the screen's last stretch, and find the part of it to draw.
// `*clip` is left empty when there is nothing to draw.
bool BeginStretch(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h,
                  Clip* clip) {
  *clip = {0, 0, 0, 0};
  if (bitmap.width <= 0 || bitmap.height <= 0 || w <= 0 || h <= 0) return false;
  if (bitmap.pixels.size() < static_cast<size_t>(bitmap.width) * bitmap.height * 3) return false;
  screen.lastStretch = Rect{x, y, static_cast<int>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(int64_t{y} + h, INT32_MAX))};
  ++screen.stretchCount;
  if (screen.pixels.size() < static_cast<size_t>(screen.width) * screen.height * 3) return true;
  const Clip c{std::max<int64_t>(x, 0), std::max<int64_t>(y, 0),
               std::min<int64_t>(int64_t{x} + w, screen.width),
               std::min<int64_t>(int64_t{y} + h, screen.height)};
  if (c.right > c.left && c.bottom > c.top) *clip = c;
  return true;
}

}  // namespace

bool StretchToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h) {
  Clip clip;
  if (!BeginStretch(screen, bitmap, x, y, w, h, &clip)) return false;
  const auto [left, top, right, bottom] = clip;
  if (right <= left) return true;
  const int bmW = bitmap.width;
  const int bmH = bitmap.height;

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

bool SmoothStretchToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h) {
  Clip clip;
  if (!BeginStretch(screen, bitmap, x, y, w, h, &clip)) return false;
  const auto [left, top, right, bottom] = clip;
  if (right <= left) return true;
  const int bmW = bitmap.width;
  const int bmH = bitmap.height;

  // Two passes, as every picture goes through here on the user-interface thread: each source
  // row is scaled across once into a row cache, and each destination row blends two cached
  // rows, a loop over plain bytes that the compiler vectorises. The working rows are kept per
  // thread from one picture to the next, so that a picture costs no allocation.
  const size_t columns = static_cast<size_t>(right - left);
  const size_t rowBytes = columns * 3;
  struct Scratch {
    std::vector<int> first;
    std::vector<uint16_t> byteWeight;
    std::vector<uint8_t> line, nearer, further, upper, lower;
  };
  thread_local Scratch scratch;
  std::vector<int>& first = scratch.first;
  first.resize(columns);
  // Across: the two source pixels of each column, six bytes side by side, are read as one
  // 8-byte word and gathered into two lines as 4-byte words (the fourth byte is overwritten
  // by the next pixel; the lines and the padded source copy have room for the last), then
  // blended byte by byte with the columns' weights like two rows.
  std::vector<uint16_t>& byteWeight = scratch.byteWeight;
  byteWeight.resize(rowBytes);
  for (size_t c = 0; c < columns; ++c) {
    const Tap tap = SourceTap(left + static_cast<int64_t>(c) - x, w, bmW);
    first[c] = tap.index * 3;
    const uint16_t weight = static_cast<uint16_t>(tap.weight);
    byteWeight[3 * c] = byteWeight[3 * c + 1] = byteWeight[3 * c + 2] = weight;
  }
  std::vector<uint8_t>& line = scratch.line;
  // Zero past the row: the word reads of the last column take bytes from there.
  line.assign(static_cast<size_t>(bmW) * 3 + 8, 0);
  std::vector<uint8_t>& nearer = scratch.nearer;
  std::vector<uint8_t>& further = scratch.further;
  nearer.resize(rowBytes + 1);
  further.resize(rowBytes + 1);
  const auto across = [&](int shownRow, uint8_t* out) {
    std::memcpy(line.data(), bitmap.Row(bmH - 1 - shownRow), static_cast<size_t>(bmW) * 3);
    const uint8_t* src = line.data();
    uint8_t* const nearOut = nearer.data();
    uint8_t* const farOut = further.data();
    for (size_t c = 0; c < columns; ++c) {
      uint64_t pair;
      std::memcpy(&pair, src + first[c], 8);
      const uint32_t a = static_cast<uint32_t>(pair), b = static_cast<uint32_t>(pair >> 24);
      std::memcpy(nearOut + 3 * c, &a, 4);
      std::memcpy(farOut + 3 * c, &b, 4);
    }
    BlendBytes(out, nearer.data(), further.data(), byteWeight.data(), rowBytes);
  };
  std::vector<uint8_t>& upper = scratch.upper;
  std::vector<uint8_t>& lower = scratch.lower;
  upper.resize(rowBytes);
  lower.resize(rowBytes);
  int upperRow = -1, lowerRow = -1;
  for (int64_t dy = top; dy < bottom; ++dy) {
    const Tap tap = SourceTap(dy - y, h, bmH);
    const int next = std::min(tap.index + 1, bmH - 1);
    if (upperRow != tap.index) {
      if (lowerRow == tap.index) {
        upper.swap(lower);
        std::swap(upperRow, lowerRow);
      } else {
        across(tap.index, upper.data());
        upperRow = tap.index;
      }
    }
    uint8_t* dst = screen.Row(static_cast<int>(dy)) + left * 3;
    if (tap.weight == 0) {
      std::memcpy(dst, upper.data(), rowBytes);
      continue;
    }
    if (lowerRow != next) {
      across(next, lower.data());
      lowerRow = next;
    }
    BlendRows(dst, upper.data(), lower.data(), rowBytes, static_cast<uint16_t>(tap.weight));
  }
  return true;
}

}  // namespace platform
