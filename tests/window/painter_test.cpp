// Fills and frames land on the rows the picture shows them on, in blue-green-red bytes.
#include "platform/window/painter.h"

#include <gtest/gtest.h>

#include "tests/window/pixels.h"

namespace {

using platform::Bitmap;
using platform::Rect;
using platform::Rgb;

// Checks FillRect, FrameRect and ShadeRect pixel by pixel on small images. A Bitmap stores its
// bottom row first and a ScreenImage its top row first, so some tests read raw memory to pin that
// order down, and others use PixelAt with shown coordinates. Both images hold three bytes a pixel:
// blue, green, red. Expected areas are rectangles written by hand and tested with Inside.
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlack{0, 0, 0};

// Left and top belong to the rectangle, right and bottom do not, so {0, 0, 8, 1} is one row of
// eight pixels.
bool Inside(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// Reads the bitmap in memory order: memory row m is shown row height - 1 - m.
Rgb MemoryPixel(const Bitmap& bitmap, int x, int memoryRow) {
  const uint8_t* p = bitmap.Row(memoryRow) + x * 3;
  return Rgb{p[2], p[1], p[0]};
}

struct FillCase {
  const char* name;
  Rect rect;
  Rect expected;  // shown coordinates of the pixels that turn red
};

// Every pixel is compared, so a fill that spills over fails as well as one that falls short. On
// the 8 x 6 bitmap {-5, -3, 3, 100} has to shrink to {0, 0, 3, 6}.
TEST(FillRect, LandsOnTheShownRowsOfABottomUpBitmap) {
  const FillCase cases[] = {
      {"top row is the last memory row", {0, 0, 8, 1}, {0, 0, 8, 1}},
      {"bottom row is memory row 0", {0, 5, 8, 6}, {0, 5, 8, 6}},
      {"inner block", {2, 1, 5, 3}, {2, 1, 5, 3}},
      {"clipped at the edges", {-5, -3, 3, 100}, {0, 0, 3, 6}},
      {"inverted rectangle fills nothing", {5, 4, 2, 1}, {}},
      {"empty rectangle fills nothing", {3, 3, 3, 5}, {}},
      {"wholly outside", {8, 0, 12, 6}, {}},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap;
    bitmap.Resize(8, 6);
    platform::FillRect(platform::CanvasOf(bitmap), c.rect, kRed);
    for (int m = 0; m < 6; ++m)
      for (int x = 0; x < 8; ++x) {
        // Of the six rows, memory row 0 is shown row 5 and memory row 5 is shown row 0.
        const int shownRow = 5 - m;
        EXPECT_EQ(MemoryPixel(bitmap, x, m), Inside(c.expected, x, shownRow) ? kRed : kBlack)
            << "x " << x << " memory row " << m;
      }
  }
}

TEST(FillRect, WritesBlueGreenRedBytes) {
  Bitmap bitmap;
  bitmap.Resize(4, 4);
  platform::FillRect(platform::CanvasOf(bitmap), {0, 0, 1, 1}, Rgb{0x11, 0x22, 0x33});
  const uint8_t* topLeft = bitmap.Row(3);
  EXPECT_EQ(topLeft[0], 0x33);
  EXPECT_EQ(topLeft[1], 0x22);
  EXPECT_EQ(topLeft[2], 0x11);
}

TEST(FillRect, OnTheWindowImageTopIsMemoryRowZero) {
  platform::ScreenImage screen;
  screen.Resize({6, 4});
  platform::FillRect(platform::CanvasOf(screen), {1, 0, 3, 1}, kRed);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) {
      const uint8_t* p = screen.Row(y) + x * 3;
      const bool red = y == 0 && x >= 1 && x < 3;
      EXPECT_EQ(p[2], red ? 255 : 0) << x << "," << y;
    }
}

TEST(FillRect, ABitmapShorterThanItsSizeIsLeftAlone) {
  Bitmap bitmap;
  bitmap.width = 8;
  bitmap.height = 6;
  bitmap.pixels.assign(8 * 3, 0);  // one row where six are claimed
  // The size claims 6 rows of 24 bytes, 144 in all, but the vector holds 24. The canvas has to be
  // empty, since drawing by the claimed size would write past the end.
  EXPECT_TRUE(platform::CanvasOf(bitmap).Empty());
  platform::FillRect(platform::CanvasOf(bitmap), {0, 0, 8, 6}, kRed);
  for (uint8_t b : bitmap.pixels) EXPECT_EQ(b, 0);
}

TEST(FrameRect, TwoPixelFrameInsideACellOfASplitView) {
  // The top-right cell of a 2x2 split of a 16 x 12 picture.
  Bitmap bitmap;
  bitmap.Resize(16, 12);
  const Rect cell{8, 0, 16, 6};
  platform::FrameRect(platform::CanvasOf(bitmap), cell, 2, kRed);
  const platform::Canvas canvas = platform::CanvasOf(bitmap);
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      // The inner rectangle is the cell less 2 pixels on each side, so the frame lies wholly
      // inside the cell.
      const bool onFrame = Inside(cell, x, y) && !Inside({10, 2, 14, 4}, x, y);
      EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), onFrame ? kRed : kBlack) << x << "," << y;
    }
  // Shown rows 0..5 are the upper half: memory rows 6..11.
  EXPECT_EQ(MemoryPixel(bitmap, 8, 11), kRed);
  // Shown row 5 is memory row 11 - 5 = 6, the frame's last row; memory row 5 lies just below the
  // cell.
  EXPECT_EQ(MemoryPixel(bitmap, 8, 6), kRed);
  EXPECT_EQ(MemoryPixel(bitmap, 8, 5), kBlack);
}

struct ShadeCase {
  const char* name;
  uint8_t alpha;
  Rgb under;
  Rgb over;
  Rgb expected;
};

// At alpha 128 red gives (0 * 128 + 200 * 127 + 127) / 255 = 25527 / 255, cut to 100, and green
// gives 25727 / 255, also 100.
TEST(ShadeRect, BlendsInsideTheRectangleAndLeavesTheRest) {
  const ShadeCase cases[] = {
      {"nothing at 0", 0, {10, 200, 30}, {255, 255, 255}, {10, 200, 30}},
      {"a fill at 255", 255, {10, 200, 30}, {255, 255, 255}, {255, 255, 255}},
      // (over * a + under * (255 - a) + 127) / 255, rounded to nearest: 255 * 191 / 255 = 191.
      {"three quarters white over black", 191, {0, 0, 0}, {255, 255, 255}, {191, 191, 191}},
      {"each channel on its own", 128, {200, 0, 100}, {0, 200, 100}, {100, 100, 100}},
  };
  for (const ShadeCase& c : cases) {
    SCOPED_TRACE(c.name);
    platform::ScreenImage screen;
    screen.Resize({6, 4});
    const platform::Canvas canvas = platform::CanvasOf(screen);
    platform::FillRect(canvas, canvas.Bounds(), c.under);
    platform::ShadeRect(canvas, {1, 1, 4, 3}, c.over, c.alpha);
    // Clipped: a rectangle beyond the canvas touches only what lies inside it.
    platform::ShadeRect(canvas, {5, 3, 40, 40}, c.over, c.alpha);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 6; ++x) {
        // Of {5, 3, 40, 40} only pixel (5, 3) is on the 6 x 4 canvas. The two rectangles do not
        // overlap, so no pixel is blended twice.
        const bool shaded = Inside({1, 1, 4, 3}, x, y) || (x == 5 && y == 3);
        EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), shaded ? c.expected : c.under)
            << x << "," << y;
      }
  }
}

}  // namespace
