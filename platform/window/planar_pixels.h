// The decoder's planes made into pixels by the program itself, for a window whose display
// scales pictures: straight into the display's 4-byte words, with no 3-byte picture between.
//
// The arithmetic is the one libxvidcore uses on x86-64 for its blue-green-red output, so that
// a picture shown from its planes has exactly the pixels the decoder would have made. Most of
// a row is worked out in 6-bit fixed point, truncated and clamped to 0..255:
//   B = (74 (Y - 16) + 129 (Cb - 128)) >> 6
//   G = (74 (Y - 16) - 25 (Cb - 128) - 52 (Cr - 128)) >> 6
//   R = (74 (Y - 16) + 102 (Cr - 128)) >> 6
// and the pixels from column min(width rounded down to 16, width - 2) on in 13-bit, as the
// decoder's vector code leaves them to its plain code:
//   B = (9535 (Y - 16) + 16531 (Cb - 128)) >> 13
//   G = (9535 (Y - 16) - 3203 (Cb - 128) - 6660 (Cr - 128)) >> 13
//   R = (9535 (Y - 16) + 13074 (Cr - 128)) >> 13
// Pixel x takes chroma sample x / 2 of its row; memory row m of a plane takes chroma row m / 2.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"
#include "platform/planar_picture.h"
#include "platform/window/geometry.h"

namespace platform {

// Pixels [0, pixels) of one row of a picture `pixels` wide as words 0xFF000000 | R << 16 | G << 8 |
// B (in memory blue, green, red, 0xFF, as WidenRow writes them), from luma samples y[0, pixels) and
// chroma samples cb and cr [0, (pixels + 1) / 2).
using PlanarWordsRow = void (*)(uint32_t* dst, const uint8_t* y, const uint8_t* cb,
                                const uint8_t* cr, size_t pixels);

// On every processor.
PlanarWordsRow PlainPlanarWordsRow();
// The AVX2 form, the same words; null when the processor has no AVX2.
PlanarWordsRow Avx2PlanarWordsRow();
// The fastest this processor has.
PlanarWordsRow BestPlanarWordsRow();

// Whether every sample the picture's size, strides and repeat say it has lies inside the
// bytes its sizes give.
bool PlanesConsistent(const PlanarPicture& picture);

// The shown picture (width x ShownHeight(), memory rows in the planes' order, bottom row
// first) as words, row m at dst + m * strideWords. The picture must be consistent.
void PlanarToWords(const PlanarPicture& picture, uint32_t* dst, size_t strideWords);

// Columns [part.left, part.right) of memory rows [part.top, part.bottom) of the shown
// picture, as blue, green, red bytes into the same places of `bitmap`, which has the shown
// picture's size; the rest of the bitmap is left as it is. `part` is cut to the picture.
void PlanarToBgr(const PlanarPicture& picture, const Rect& part, Bitmap& bitmap);

}  // namespace platform
