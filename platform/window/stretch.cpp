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

// The part of destination (x, y, w, h) that lies in the window, in 64 bits: the destination
// may lie partly far outside it.
struct Clip {
  int64_t left = 0, top = 0, right = 0, bottom = 0;
};

// A bitmap that can be stretched: not empty, and holding the pixels its size says.
bool Stretchable(const Bitmap& bitmap, int w, int h) {
  if (bitmap.width <= 0 || bitmap.height <= 0 || w <= 0 || h <= 0) return false;
  return bitmap.pixels.size() >= static_cast<size_t>(bitmap.width) * bitmap.height * 3;
}

void RecordStretch(ScreenImage& screen, int x, int y, int w, int h) {
  screen.lastStretch = Rect{x, y, static_cast<int>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(int64_t{y} + h, INT32_MAX))};
  ++screen.stretchCount;
}

// The part of destination (x, y, w, h) inside both the window and `within`; empty when there
// is nothing to draw (or the window image is inconsistent).
Clip ClipOf(const ScreenImage& screen, int x, int y, int w, int h, const Rect& within) {
  if (screen.pixels.size() < static_cast<size_t>(screen.width) * screen.height * 3) return {};
  const Clip c{std::max<int64_t>({x, 0, within.left}), std::max<int64_t>({y, 0, within.top}),
               std::min<int64_t>({int64_t{x} + w, screen.width, within.right}),
               std::min<int64_t>({int64_t{y} + h, screen.height, within.bottom})};
  return c.right > c.left && c.bottom > c.top ? c : Clip{};
}

// What both stretches do first: refuse an empty or inconsistent bitmap or destination (false),
// record the destination as the screen's last stretch, and find the part of it to draw.
// `*clip` is left empty when there is nothing to draw.
bool BeginStretch(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h,
                  Clip* clip) {
  *clip = {0, 0, 0, 0};
  if (!Stretchable(bitmap, w, h)) return false;
  RecordStretch(screen, x, y, w, h);
  *clip = ClipOf(screen, x, y, w, h, Rect{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX});
  return true;
}

void SmoothStretchClipped(const StretchRowLoops& loops, ScreenImage& screen,
                          const Bitmap& bitmap, int x, int y, int w, int h, const Clip& clip);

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
  return SmoothStretchToScreenWith(BestRowLoops(), screen, bitmap, x, y, w, h);
}

bool SmoothStretchToScreenWith(const StretchRowLoops& loops, ScreenImage& screen,
                               const Bitmap& bitmap, int x, int y, int w, int h) {
  Clip clip;
  if (!BeginStretch(screen, bitmap, x, y, w, h, &clip)) return false;
  SmoothStretchClipped(loops, screen, bitmap, x, y, w, h, clip);
  return true;
}

bool SmoothStretchPartToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w,
                               int h, const Rect& part) {
  if (!Stretchable(bitmap, w, h)) return false;
  SmoothStretchClipped(BestRowLoops(), screen, bitmap, x, y, w, h,
                       ClipOf(screen, x, y, w, h, part));
  return true;
}

namespace {

void SmoothStretchClipped(const StretchRowLoops& loops, ScreenImage& screen,
                          const Bitmap& bitmap, int x, int y, int w, int h, const Clip& clip) {
  const auto [left, top, right, bottom] = clip;
  if (right <= left) return;
  const int bmW = bitmap.width;
  const int bmH = bitmap.height;

  // Two passes, as every picture goes through here on its way to the screen: each source row
  // needed is scaled across once into a row cache, and each destination row blends two cached
  // rows. The plans of both passes depend on the geometry alone, so they are kept per thread
  // with everything else and made again only when it changes: a picture of the same size into
  // the same place costs no planning and no allocation.
  const size_t columns = static_cast<size_t>(right - left);
  const size_t rowBytes = columns * 3;
  const size_t sourceBytes = static_cast<size_t>(bmW) * 3;
  struct Scratch {
    int64_t key[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    AcrossPlan across;
    std::vector<Tap> down;
    std::vector<uint8_t> line, upper, lower;
  };
  thread_local Scratch scratch;
  const int64_t key[8] = {
      left, right, top, bottom, x, y, int64_t{w} << 32 | h, int64_t{bmW} << 32 | bmH};
  if (!std::equal(key, key + 8, scratch.key)) {
    PlanAcross(&scratch.across, left, columns, x, w, bmW);
    scratch.down.resize(static_cast<size_t>(bottom - top));
    for (int64_t dy = top; dy < bottom; ++dy)
      scratch.down[static_cast<size_t>(dy - top)] = SourceTap(dy - y, h, bmH);
    std::copy(key, key + 8, scratch.key);
  }
  const AcrossPlan& plan = scratch.across;
  // The across loops read a little past a row; every row but the last in memory has the next
  // one there, the last is copied into a padded line first.
  std::vector<uint8_t>& line = scratch.line;
  line.resize(sourceBytes + kAcrossSourcePadding);
  const auto across = [&](int shownRow, uint8_t* out) {
    const int memoryRow = bmH - 1 - shownRow;
    const uint8_t* src = bitmap.Row(memoryRow);
    if (static_cast<size_t>(memoryRow + 1) * sourceBytes + kAcrossSourcePadding >
        bitmap.pixels.size()) {
      std::memcpy(line.data(), src, sourceBytes);
      src = line.data();
    }
    loops.across(out, src, plan);
  };
  std::vector<uint8_t>& upper = scratch.upper;
  std::vector<uint8_t>& lower = scratch.lower;
  upper.resize(rowBytes);
  lower.resize(rowBytes);
  int upperRow = -1, lowerRow = -1;
  for (int64_t dy = top; dy < bottom; ++dy) {
    const Tap tap = scratch.down[static_cast<size_t>(dy - top)];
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
    loops.blendRows(dst, upper.data(), lower.data(), rowBytes, tap.weight);
  }
}

}  // namespace

}  // namespace platform
