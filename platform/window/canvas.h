// A drawing view of 24-bit pixels addressed as they appear on screen, over a bitmap or a window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/window/geometry.h"
#include "platform/window/screen_image.h"

namespace platform {

// Every drawing call takes a Canvas, so that one set of rectangles works for the picture
// bitmap and for the window alike. (x, y) = (0, 0) is the top-left pixel as shown. A picture
// bitmap keeps its rows bottom-up, so its canvas starts at the last memory row and steps
// backwards: the rectangle (0, 0, w, 2) of a bitmap is its two highest memory rows.
// A canvas does not own its pixels; it is valid while the bitmap or locked screen it came
// from stays the same size.
struct Canvas {
  uint8_t* top = nullptr;  // blue byte of the top-left pixel as shown
  ptrdiff_t rowStep = 0;   // bytes from one shown row to the row shown below it
  int width = 0;
  int height = 0;

  bool Empty() const { return top == nullptr || width <= 0 || height <= 0; }
  Rect Bounds() const { return Rect{0, 0, width, height}; }
  // The pixel at column x of shown row y; the caller keeps (x, y) inside Bounds().
  uint8_t* At(int x, int y) const {
    return top + static_cast<ptrdiff_t>(y) * rowStep + static_cast<ptrdiff_t>(x) * 3;
  }
};

// A bitmap whose pixel vector is shorter than its size says gives an empty canvas, so that
// drawing into a half-made picture touches nothing.
Canvas CanvasOf(Bitmap& bitmap);
Canvas CanvasOf(ScreenImage& screen);

}  // namespace platform
