// Drawing the camera name and the split-view highlight over the fitted picture.
#include "liveview/presentation/overlays.h"

#include <algorithm>

#include "platform/window/painter.h"
#include "platform/window/text.h"

namespace liveview {

namespace {

constexpr platform::Rgb kRed{255, 0, 0};
constexpr platform::Rgb kBacking{255, 255, 255};
// Three quarters opaque: the name's colours keep their contrast, and the picture under the
// box still shows that the box is not part of it.
constexpr uint8_t kBackingAlpha = 191;

int Padding(int cell_height) {
  return std::max(2, cell_height / 6);
}

}  // namespace

int CameraNameHeight(const Placement& place) {
  return std::clamp(place.h / 16, 14, 28);
}

int HighlightThickness(const Placement& place) {
  return std::clamp(2 + (place.w - 400) / 200, 2, 6);
}

Rect CameraNameBacking(const Placement& place, int advance, int cell_height) {
  const Rect picture{place.x, place.y, place.x + place.w, place.y + place.h};
  if (picture.IsEmpty() || advance <= 0 || cell_height <= 0) return {};
  const int pad = Padding(cell_height);
  const Rect box{picture.left + pad, picture.top + pad, picture.left + pad + advance + 2 * pad,
                 picture.top + pad + cell_height};
  return platform::Intersect(box, picture);
}

void DrawCameraNameOverlay(const platform::Canvas& canvas, platform::Font& font,
                           std::string_view name, const Placement& place, platform::Rgb colour) {
  if (name.empty()) return;
  const int advance = platform::TextAdvance(font, name);
  const Rect box = CameraNameBacking(place, advance, font.CellHeight());
  if (box.IsEmpty()) return;
  platform::ShadeRect(canvas, box, kBacking, kBackingAlpha);
  const Rect line{box.left + Padding(font.CellHeight()), box.top, box.right, box.bottom};
  platform::DrawText(canvas, font, name, line, platform::TextAlign::kLeftTop, colour);
}

Rect HighlightCell(const Placement& place, int cells, int position) {
  if (position < 0 || position >= cells) return {};
  const CellRects grid = ClientCellRects(place);
  switch (cells) {
    case 4:
      return grid.grid2[position];
    case 9:
      return grid.grid3[position];
    case 16:
      return grid.grid4[position];
    default:
      return {};
  }
}

std::array<Rect, 4> HighlightStrips(const Placement& place, int cells, int position) {
  const Rect cell = HighlightCell(place, cells, position);
  if (cell.IsEmpty()) return {};
  const int t = HighlightThickness(place);
  return {Rect{cell.left, cell.top, cell.right, cell.top + t},
          Rect{cell.left, cell.bottom - t, cell.right, cell.bottom},
          Rect{cell.left, cell.top, cell.left + t, cell.bottom},
          Rect{cell.right - t, cell.top, cell.right, cell.bottom}};
}

void DrawHighlightOverlay(const platform::Canvas& canvas, const Placement& place, int cells,
                          int position) {
  const Rect cell = HighlightCell(place, cells, position);
  if (cell.IsEmpty()) return;
  platform::FrameRect(canvas, cell, HighlightThickness(place), kRed);
}

}  // namespace liveview
