// Single-line text in a rectangle: the camera name, the snapshot notice, "Connecting".
#pragma once

#include <string_view>

#include "platform/window/canvas.h"
#include "platform/window/colour.h"
#include "platform/window/font.h"
#include "platform/window/geometry.h"

namespace platform {

enum class TextAlign {
  kLeftTop,   // at the rectangle's top-left corner
  kRightTop,  // against the right edge, at the top
  kCentre,    // centred horizontally and vertically
};

// The sum of the advance widths of the text's characters (UTF-8) in `font`: the width of
// the text as laid out upright, whatever the font's escapement.
int TextAdvance(Font& font, std::string_view text);

// Draws `text` (UTF-8; a malformed byte shows as the replacement character) on one line,
// in `colour`, leaving the background as it is. The line is placed as upright text of
// TextAdvance × CellHeight would be placed in `rect` by `align`; its top-left corner is the
// reference point, and a turned font turns the text about that point. So with escapement
// 2700, right-aligned in (0, 0, W + S, H) where S is the text's advance, the name runs from
// the top of column W - 1 downwards, its cell occupying columns W - CellHeight to W - 1.
// Every pixel outside `rect` or the canvas is left alone. Glyph edges are antialiased:
// partly covered pixels are blended between the background and the colour.
void DrawText(const Canvas& canvas, Font& font, std::string_view text, const Rect& rect,
              TextAlign align, Rgb colour);

}  // namespace platform
