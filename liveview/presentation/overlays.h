// The overlays over a live picture, drawn on the window after the picture has been fitted: the
// camera name and the split view's highlight, both at the window's resolution.
#pragma once

#include <array>
#include <string_view>

#include "liveview/presentation/geometry.h"
#include "platform/window/canvas.h"
#include "platform/window/colour.h"
#include "platform/window/font.h"

namespace liveview {

// The camera name's cell height for a picture fitted at `place`: a sixteenth of the picture's
// height, so that it keeps its proportion to the picture, but never below 14 pixels (readable)
// nor above 28 (a name, not a headline).
int CameraNameHeight(const Placement& place);

// Width of the highlight frame round a split-view cell of a picture fitted at `place`: the two
// pixels a picture of the recorder's own size had, growing by one per 200 pixels of fitted
// width, up to 6.
int HighlightThickness(const Placement& place);

// The backing under a name whose upright line is `advance` wide and `cell_height` high: a
// padded box inset from the picture's top-left corner, cut to the picture. Empty when the
// picture is.
Rect CameraNameBacking(const Placement& place, int advance, int cell_height);

// Draws `name` upright at the top-left of the picture fitted at `place`, in `colour` on a light
// backing, so that it reads on a dark picture as well as on a bright one, whichever way the
// picture is turned. Nothing is drawn outside the picture, so the name never lies under the bars
// above it or on the margins.
void DrawCameraNameOverlay(const platform::Canvas& canvas, platform::Font& font,
                           std::string_view name, const Placement& place, platform::Rgb colour);

// The split-view cell at `position` of `cells` (4, 9 or 16) that the highlight frames; empty
// for any other count or position.
Rect HighlightCell(const Placement& place, int cells, int position);
// The four sides of that frame, as DrawHighlightOverlay draws them; all empty when there is
// no cell.
std::array<Rect, 4> HighlightStrips(const Placement& place, int cells, int position);

// Draws the red highlight frame inside the cell at row-major `position` of a split view of
// `cells` cells (4, 9 or 16) over the picture fitted at `place`. Nothing for another count or a
// position outside the view.
void DrawHighlightOverlay(const platform::Canvas& canvas, const Placement& place, int cells,
                          int position);

}  // namespace liveview
