// Where the picture, its split-view cells and the highlight frame go on the screen.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/window/geometry.h"

namespace liveview {

using Rect = platform::Rect;

inline bool Contains(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

// x, y, width, height of the stretched picture in the window's client area.
struct Placement {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Placement&) const = default;
};

// The area pictures are fitted into, in a client area of cw x ch: below the function bars
// that lie over its top (bar_height) and, out of full screen, above the camera box row at its
// bottom (box_height). Empty when nothing is left.
Rect PictureArea(int cw, int ch, int bar_height, int box_height, bool full_screen);

// A picture of bmW x bmH (as shown: a rotated picture comes turned already) fitted into
// `area` at its own aspect ratio, as large as fits and centred, the rest left as a margin.
// Integer arithmetic only: the side that does not fill the area is the filled side times the
// picture's ratio rounded down, never below 1, and the margins split with the odd pixel on
// the right or bottom. All zero when the picture or the area is empty.
Placement FitPicture(int bmW, int bmH, const Rect& area);

// The picture's place in the window: FitPicture into PictureArea.
Placement DestinationRect(int bmW, int bmH, int cw, int ch, int bar_height, int box_height,
                          bool full_screen);

// The parts of `client` outside the picture placed at p: above, below, left and right of it
// (the side strips as high as the picture). Empty strips where the picture reaches the edge;
// the whole client area above when the picture is empty.
std::array<Rect, 4> MarginStrips(const Rect& client, const Placement& p);

// The cells of the split views, row-major: 16 of the 4x4, 9 of the 3x3, 4 of the 2x2.
struct CellRects {
  std::array<Rect, 16> grid4;
  std::array<Rect, 9> grid3;
  std::array<Rect, 4> grid2;
};

// Cells over a picture placed at (x, y) with size w x h (client coordinates).
CellRects ClientCellRects(const Placement& p);
// Cells over a picture of w x h (bitmap coordinates as shown, top row first).
CellRects BitmapCellRects(int w, int h);

// The channel shown at row-major position p of a split view of `cells` cells (4, 9 or 16)
// when the picture is turned by 90 degrees; without rotation position p shows channel p.
int RotatedChannelAt(int cells, int position);

// The highlighted cell's position in a split view of `cells` cells (4, 9 or 16) for selected
// sub-picture s, or -1 when no highlight is drawn (`cells` 0: a single camera is shown).
int HighlightPosition(int cells, int sub_picture, bool rotated);

// The four strips of the two-pixel frame drawn inside `cell`.
std::array<Rect, 4> FrameStrips(const Rect& cell);

}  // namespace liveview
