// A 5 x 7 pixel bitmap font for the digits and the colon of the camera overlay.
#pragma once

#include <cstdint>

namespace sim {

inline constexpr int kGlyphWidth = 5;
inline constexpr int kGlyphHeight = 7;
// Glyphs are drawn this many font pixels apart (one blank column between them).
inline constexpr int kGlyphAdvance = 6;

// The rows of the glyph for `c` ('0'..'9' or ':'), top row first; bit 4 of each row is the
// leftmost pixel. Any other character is blank.
const uint8_t* Glyph(char c);

// True when pixel (column, row) of the glyph for `c` is set.
inline bool GlyphPixel(char c, int column, int row) {
  return column >= 0 && column < kGlyphWidth && row >= 0 && row < kGlyphHeight &&
         ((Glyph(c)[row] >> (kGlyphWidth - 1 - column)) & 1u) != 0;
}

}  // namespace sim
