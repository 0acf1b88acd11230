// Placing, and drawing in pieces, the pictures a display scales.
#include "platform/window/placed_picture.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/window/planar_pixels.h"
#include "platform/window/stretch.h"

namespace platform {

namespace {

// A window that shows nothing for a long time (minimised, covered) would collect a rectangle
// per picture; past this many, it shows everything again once.
constexpr size_t kMaxChangedRects = 64;

// The part of the picture, in its bottom-up memory rows, that the smooth stretch of `piece` of
// the destination reads: the span under the piece and two more pixels on every side, more
// than the blend's neighbours and its rounding need.
Rect SourceOf(const PlacedPicture& placed, const Rect& piece) {
  const Rect& d = placed.destination;
  const auto first = [](int64_t offset, int64_t size, int64_t span) {
    return static_cast<int>(std::max<int64_t>(0, offset * size / span - 2));
  };
  const auto last = [](int64_t offset, int64_t size, int64_t span) {
    return static_cast<int>(std::min<int64_t>(size, (offset * size + span - 1) / span + 2));
  };
  const int w = placed.Width();
  const int h = placed.Height();
  const int topDown0 = first(piece.top - d.top, h, d.Height());
  const int topDown1 = last(piece.bottom - d.top, h, d.Height());
  return Rect{first(piece.left - d.left, w, d.Width()), h - topDown1,
              last(piece.right - d.left, w, d.Width()), h - topDown0};
}

// Stretches the placed picture into `area`, leaving alone what was drawn over it already.
void StretchPlacedInto(ScreenImage& screen, const Rect& area) {
  PlacedPicture& placed = screen.placed;
  std::vector<Rect> pieces{Intersect(area, placed.destination)};
  for (const Rect& over : placed.drawnOver) pieces = Subtract(pieces, over);
  const Rect& d = placed.destination;
  for (const Rect& piece : pieces) {
    if (piece.IsEmpty()) continue;
    if (placed.planar) PlanarToBgr(placed.planes.View(), SourceOf(placed, piece), placed.picture);
    SmoothStretchPartToScreen(screen, placed.picture, d.left, d.top, d.Width(), d.Height(), piece);
  }
}

// Makes `placed` stand for a picture placed at (x, y, w, h).
void NotePlaced(ScreenImage& screen, int x, int y, int w, int h) {
  PlacedPicture& placed = screen.placed;
  placed.destination = Rect{x, y, static_cast<int>(std::min<int64_t>(int64_t{x} + w, INT32_MAX)),
                            static_cast<int>(std::min<int64_t>(int64_t{y} + h, INT32_MAX))};
  placed.present = true;
  placed.drawnOver.clear();
  ++placed.serial;
  screen.lastStretch = placed.destination;
  ++screen.stretchCount;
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
  placed.planar = false;
  NotePlaced(screen, x, y, w, h);
  return true;
}

bool PlacePlanes(ScreenImage& screen, const PlanarPicture& planes, int x, int y, int w, int h) {
  if (!PlanesConsistent(planes) || w <= 0 || h <= 0) return false;
  PlacedPicture& placed = screen.placed;
  if (!screen.scaledByDisplay && placed.present) DrawPlacedPicture(screen);
  if (placed.picture.width != planes.width || placed.picture.height != planes.ShownHeight())
    placed.picture.Resize(planes.width, planes.ShownHeight());
  if (!screen.scaledByDisplay) {
    // The picture is only a means to the stretch here; nothing stays placed.
    PlanarToBgr(planes, Rect{0, 0, planes.width, planes.ShownHeight()}, placed.picture);
    return SmoothStretchToScreen(screen, placed.picture, x, y, w, h);
  }
  placed.planes.CopyFrom(planes);
  placed.planar = true;
  NotePlaced(screen, x, y, w, h);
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
