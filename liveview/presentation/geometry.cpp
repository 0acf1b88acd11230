// Picture placement and split-view cell geometry.
#include "liveview/presentation/geometry.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace liveview {

namespace {

// Computes picture, margin, cell and frame rectangles in integers, keeping no state between calls.
// DestinationRect feeds PictureArea's result to FitPicture, and a Placement of that kind is what
// MarginStrips and ClientCellRects start from. BitmapCellRects makes the same grids over the
// bitmap itself. In the order tables entry p is the channel shown at position p of a turned view;
// RotatedChannelAt reads them and HighlightPosition searches them the other way round.
constexpr int kOrder2[4] = {2, 0, 3, 1};
constexpr int kOrder3[9] = {6, 3, 0, 7, 4, 1, 8, 5, 2};
constexpr int kOrder4[16] = {12, 8, 4, 0, 13, 9, 5, 1, 14, 10, 6, 2, 15, 11, 7, 3};

template <std::size_t N>
void Grid(std::array<Rect, N>& cells, int n, int x, int y, int w, int h, bool client) {
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c < n; ++c) {
      Rect& cell = cells[r * n + c];
      if (client) {
        // The cell size is rounded down first, so all cells are equal: a width of 100 in three
        // columns gives 33 each and leaves one pixel uncovered.
        const int cw = w / n, chh = h / n;
        cell = {x + c * cw, y + r * chh, x + (c + 1) * cw, y + (r + 1) * chh};
      } else {
        // Multiplying before dividing makes the last cell reach the edge: a width of 100 splits at
        // 0, 33, 66 and 100. The x and y arguments are not used here.
        cell = {c * w / n, r * h / n, (c + 1) * w / n, (r + 1) * h / n};
      }
    }
  }
}

}  // namespace

Rect PictureArea(int cw, int ch, int bar_height, int box_height, bool full_screen) {
  // The inner max keeps the clamp's upper bound from falling below its lower one when ch is
  // negative.
  const int top = std::clamp(bar_height, 0, std::max(ch, 0));
  const int bottom = full_screen ? ch : ch - std::max(box_height, 0);
  if (cw <= 0 || bottom <= top) return {0, 0, 0, 0};
  return {0, top, cw, bottom};
}

Placement FitPicture(int bmW, int bmH, const Rect& area) {
  const int64_t aw = area.Width(), ah = area.Height();
  if (bmW <= 0 || bmH <= 0 || aw <= 0 || ah <= 0) return {0, 0, 0, 0};
  Placement p;
  // Compared crosswise in 64 bits, so that equal ratios fill both sides exactly.
  if (int64_t{bmW} * ah >= int64_t{bmH} * aw) {
    p.w = static_cast<int>(aw);
    // Without the floor of 1 a very flat picture would vanish: 1000 x 1 in a width of 100 gives 0.
    p.h = static_cast<int>(std::max<int64_t>(aw * bmH / bmW, 1));
  } else {
    // A 704 x 576 picture in 800 x 600 comes here: the height becomes 600, the width 733, and the
    // margins are 33 left and 34 right.
    p.h = static_cast<int>(ah);
    p.w = static_cast<int>(std::max<int64_t>(ah * bmW / bmH, 1));
  }
  p.x = area.left + static_cast<int>((aw - p.w) / 2);
  p.y = area.top + static_cast<int>((ah - p.h) / 2);
  return p;
}

Placement DestinationRect(int bmW, int bmH, int cw, int ch, int bar_height, int box_height,
                          bool full_screen) {
  return FitPicture(bmW, bmH, PictureArea(cw, ch, bar_height, box_height, full_screen));
}

std::array<Rect, 4> MarginStrips(const Rect& client, const Placement& p) {
  if (p.w <= 0 || p.h <= 0) return {client, Rect{}, Rect{}, Rect{}};
  // The placement may reach beyond the client area, so the strips are measured from its visible
  // part.
  const Rect picture = Intersect(client, {p.x, p.y, p.x + p.w, p.y + p.h});
  if (picture.IsEmpty()) return {client, Rect{}, Rect{}, Rect{}};
  const auto nonEmpty = [](const Rect& r) { return r.IsEmpty() ? Rect{} : r; };
  return {nonEmpty({client.left, client.top, client.right, picture.top}),
          nonEmpty({client.left, picture.bottom, client.right, client.bottom}),
          nonEmpty({client.left, picture.top, picture.left, picture.bottom}),
          nonEmpty({picture.right, picture.top, client.right, picture.bottom})};
}

CellRects ClientCellRects(const Placement& p) {
  CellRects cells;
  Grid(cells.grid4, 4, p.x, p.y, p.w, p.h, true);
  Grid(cells.grid3, 3, p.x, p.y, p.w, p.h, true);
  Grid(cells.grid2, 2, p.x, p.y, p.w, p.h, true);
  return cells;
}

CellRects BitmapCellRects(int w, int h) {
  CellRects cells;
  Grid(cells.grid4, 4, 0, 0, w, h, false);
  Grid(cells.grid3, 3, 0, 0, w, h, false);
  Grid(cells.grid2, 2, 0, 0, w, h, false);
  return cells;
}

int RotatedChannelAt(int cells, int position) {
  // Keeps the table lookups below within their bounds.
  if (position < 0 || position >= cells) return position;
  switch (cells) {
    case 4:
      return kOrder2[position];
    case 9:
      return kOrder3[position];
    case 16:
      return kOrder4[position];
    default:
      return position;
  }
}

int HighlightPosition(int cells, int sub_picture, bool rotated) {
  if (cells != 4 && cells != 9 && cells != 16) return -1;
  int s = sub_picture;
  // A selection past either end wraps: with 4 cells, 4 becomes 0 and -1 becomes 3.
  if (s >= cells) s = 0;
  if (s < 0) s = cells - 1;
  if (!rotated) return s;
  // Finds the position whose channel is s: in a turned 2x2 view channel 0 is at position 1. Each
  // table holds every channel once, so the search succeeds.
  for (int p = 0; p < cells; ++p) {
    if (RotatedChannelAt(cells, p) == s) return p;
  }
  return s;
}

std::array<Rect, 4> FrameStrips(const Rect& c) {
  return {Rect{c.left, c.top, c.right, c.top + 2}, Rect{c.left, c.bottom - 2, c.right, c.bottom},
          Rect{c.left, c.top, c.left + 2, c.bottom}, Rect{c.right - 2, c.top, c.right, c.bottom}};
}

}  // namespace liveview
