// Placing, and drawing in pieces, the pictures a display scales.
#include "platform/window/placed_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/stretch.h"

namespace platform {

namespace {

// A window that shows nothing for a long time (minimised, covered) would collect a rectangle
// per picture; past this many, it shows everything again once.
constexpr size_t kMaxChangedRects = 64;

// Stretches the placed picture into `area`, leaving alone what was drawn over it already.
void StretchPlacedInto(ScreenImage& screen, const Rect& area) {
  const PlacedPicture& placed = screen.placed;
  std::vector<Rect> pieces{Intersect(area, placed.destination)};
  for (const Rect& over : placed.drawnOver) pieces = Subtract(pieces, over);
  const Rect& d = placed.destination;
  for (const Rect& piece : pieces) {
    if (piece.IsEmpty()) continue;
    SmoothStretchPartToScreen(screen, placed.picture, d.left, d.top, d.Width(), d.Height(), piece);
  }
}

}  // namespace

bool PlacePicture(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h) {
  if (!screen.scaledByDisplay) return SmoothStretchToScreen(screen, bitmap, x, y, w, h);
  if (bitmap.width <= 0 || bitmap.height <= 0 || w <= 0 || h <= 0) return false;
  const size_t bytes = static_cast<size_t>(bitmap.width) * bitmap.height * 3;
  if (bitmap.pixels.size() < bytes) return false;
  PlacedPicture& placed = screen.placed;
  placed.picture.width = bitmap.width;
  placed.picture.height = bitmap.height;
  placed.picture.pixels.assign(bitmap.pixels.begin(), bitmap.pixels.begin() + bytes);
  placed.destination = Rect{x, y, static_cast<int>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(int64_t{y} + h, INT32_MAX))};
  placed.present = true;
  placed.drawnOver.clear();
  ++placed.serial;
  screen.lastStretch = placed.destination;
  ++screen.stretchCount;
  return true;
}

void DrawPlacedPicture(ScreenImage& screen) {
  PlacedPicture& placed = screen.placed;
  if (!placed.present) return;
  StretchPlacedInto(screen, Rect{0, 0, screen.width, screen.height});
  placed.present = false;
  placed.drawnOver.clear();
  screen.allChanged = true;
  screen.changed.clear();
}

void DrawPlacedPictureWithin(ScreenImage& screen, const Rect& area) {
  NoteChanged(screen, area);
  PlacedPicture& placed = screen.placed;
  if (!placed.present) return;
  const Rect part = Intersect(area, placed.destination);
  if (part.IsEmpty()) return;
  StretchPlacedInto(screen, part);
  if (placed.drawnOver.size() >= kMaxChangedRects) {
    DrawPlacedPicture(screen);
    return;
  }
  placed.drawnOver.push_back(part);
}

void NoteChanged(ScreenImage& screen, const Rect& area) {
  if (screen.allChanged || area.IsEmpty()) return;
  if (screen.changed.size() >= kMaxChangedRects) {
    screen.allChanged = true;
    screen.changed.clear();
    return;
  }
  screen.changed.push_back(area);
}

}  // namespace platform
