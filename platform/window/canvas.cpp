// Canvas views of bottom-up bitmaps and top-down window images.
#include "platform/window/canvas.h"

namespace platform {

namespace {

bool Holds(size_t bytes, int width, int height) {
  return width > 0 && height > 0 && bytes >= static_cast<size_t>(width) * height * 3;
}

}  // namespace

Canvas CanvasOf(Bitmap& bitmap) {
  if (!Holds(bitmap.pixels.size(), bitmap.width, bitmap.height)) return {};
  // The bottom-up rows put the top of the picture at the highest row address.
  return Canvas{bitmap.Row(bitmap.height - 1), -static_cast<ptrdiff_t>(bitmap.Stride()),
                bitmap.width, bitmap.height};
}

Canvas CanvasOf(ScreenImage& screen) {
  if (!Holds(screen.pixels.size(), screen.width, screen.height)) return {};
  return Canvas{screen.Row(0), static_cast<ptrdiff_t>(screen.Stride()), screen.width,
                screen.height};
}

}  // namespace platform
