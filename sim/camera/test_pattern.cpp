// Drawing of the synthetic camera's picture.
#include "sim/camera/test_pattern.h"

#include <algorithm>
#include <cstdio>

#include "sim/camera/tiny_font.h"

namespace sim {
namespace {

// Paints the picture in layers, each over the one before: bars across the whole frame, the square,
// then black boxes with white text, so the text stays readable whatever lies behind it. Everything
// follows from the arguments, with no state kept between calls, so the same arguments give the
// same picture. Text positions come from LayoutFor, and boxes and glyphs alike are drawn by Fill.
struct Colour {
  uint8_t b, g, r;
};

// Colour bars at three-quarter intensity, left to right.
constexpr Colour kBars[] = {{191, 191, 191}, {0, 191, 191}, {191, 191, 0}, {0, 191, 0},
                            {191, 0, 191},   {0, 0, 191},   {191, 0, 0},   {40, 40, 40}};
constexpr int kBarCount = sizeof(kBars) / sizeof(kBars[0]);

void Fill(uint8_t* pixels, int width, int height, int left, int top, int right, int bottom,
          Colour c) {
  // Clipping keeps writes inside the buffer for shapes partly or wholly outside it, such as text
  // too wide for a small picture; an empty range draws nothing.
  left = std::clamp(left, 0, width);
  right = std::clamp(right, 0, width);
  top = std::clamp(top, 0, height);
  bottom = std::clamp(bottom, 0, height);
  for (int y = top; y < bottom; ++y) {
    uint8_t* p = pixels + (static_cast<size_t>(y) * width + left) * 3;
    for (int x = left; x < right; ++x, p += 3) {
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
}

void DrawText(uint8_t* pixels, int width, int height, int x, int y, const std::string& text,
              const PatternLayout& layout, Colour c) {
  for (size_t i = 0; i < text.size(); ++i) {
    const int gx = x + static_cast<int>(i) * kGlyphAdvance * layout.scaleX;
    for (int row = 0; row < kGlyphHeight; ++row) {
      for (int col = 0; col < kGlyphWidth; ++col) {
        if (!GlyphPixel(text[i], col, row)) continue;
        Fill(pixels, width, height, gx + col * layout.scaleX, y + row * layout.scaleY,
             gx + (col + 1) * layout.scaleX, y + (row + 1) * layout.scaleY, c);
      }
    }
  }
}

}  // namespace

PatternLayout LayoutFor(int width, int height) {
  PatternLayout l;
  l.scaleX = std::max(3, width / 64);
  const bool field = width >= 704;
  // At width 720 a font pixel is 11 columns by 5 rows; at 640 it is 10 by 10.
  l.scaleY = field ? std::max(2, l.scaleX / 2) : l.scaleX;
  const int marginX = 2 * l.scaleX;
  const int marginY = 2 * l.scaleY;
  l.boxLeft = marginX;
  l.boxTop = marginY;
  l.numberX = l.boxLeft + l.scaleX;
  l.numberY = l.boxTop + l.scaleY;
  // Two glyphs span 2 * 6 - 1 = 11 font pixels, without the gap after the last, plus one for the
  // right border: at width 640, 30 + 110 + 10 = 150.
  l.boxRight = l.numberX + (2 * kGlyphAdvance - 1) * l.scaleX + l.scaleX;
  l.boxBottom = l.numberY + kGlyphHeight * l.scaleY + l.scaleY;
  l.clockX = marginX + l.scaleX;
  l.clockY = height - marginY - (kGlyphHeight + 1) * l.scaleY;
  return l;
}

std::string CameraLabel(int camera) {
  char text[16];
  // Wraps to keep two digits: camera 99 is drawn as 00.
  std::snprintf(text, sizeof(text), "%02d", (camera + 1) % 100);
  return text;
}

void DrawTestPattern(uint8_t* pixels, int width, int height, int camera, uint32_t frame,
                     const std::string& clock) {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  const PatternLayout layout = LayoutFor(width, height);
  // Bars drift to the right by two pixels a frame; each camera starts at another bar.
  const int barWidth = std::max(1, width / kBarCount);
  const int shift = static_cast<int>((frame * 2 + static_cast<uint32_t>(camera) * barWidth) %
                                     static_cast<uint32_t>(barWidth * kBarCount));
  for (int y = 0; y < height; ++y) {
    uint8_t* p = pixels + static_cast<size_t>(y) * width * 3;
    for (int x = 0; x < width; ++x, p += 3) {
      // Adding one full pattern width before subtracting keeps the dividend from going negative,
      // and the final modulo wraps the bars. With width 640, frame 10 and camera 1 the shift is 20
      // + 80 = 100, so column 0 gets bar 540 / 80 = 6.
      const Colour c = kBars[((x + barWidth * kBarCount - shift) / barWidth) % kBarCount];
      p[0] = c.b;
      p[1] = c.g;
      p[2] = c.r;
    }
  }
  // A white square bouncing across the middle.
  const int side = std::max(8, height / 8);
  const int travel = std::max(1, width - side);
  const int step = static_cast<int>(frame * 3 % static_cast<uint32_t>(2 * travel));
  // Past the right end the position runs back: at 640 x 480 travel is 580, so frame 200 gives step
  // 600 and left edge 1160 - 600 = 560.
  const int sx = step < travel ? step : 2 * travel - step;
  const int sy = (height - side) / 2;
  Fill(pixels, width, height, sx, sy, sx + side, sy + side, {255, 255, 255});

  const Colour black{0, 0, 0};
  const Colour white{255, 255, 255};
  Fill(pixels, width, height, layout.boxLeft, layout.boxTop, layout.boxRight, layout.boxBottom,
       black);
  DrawText(pixels, width, height, layout.numberX, layout.numberY, CameraLabel(camera), layout,
           white);
  const int clockRight =
      layout.clockX + static_cast<int>(clock.size()) * kGlyphAdvance * layout.scaleX;
  Fill(pixels, width, height, layout.clockX - layout.scaleX, layout.clockY - layout.scaleY,
       clockRight, layout.clockY + (kGlyphHeight + 1) * layout.scaleY, black);
  DrawText(pixels, width, height, layout.clockX, layout.clockY, clock, layout, white);
}

}  // namespace sim
