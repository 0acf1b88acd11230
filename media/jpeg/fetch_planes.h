// Samples of one row of 16 x 16 units taken from the decoder's planes: no colour conversion,
// only the widening of limited-range samples to the full range a JFIF file holds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/jpeg/sample_planes.h"
#include "media/planar_picture.h"

namespace media::jpeg {

// Luma 16..235 and chroma 16..240 widen to 0..255 by (s - offset) * gain, with the product
// rounded as _mm256_mulhrs_epi16 rounds it, so that the plain and the vector forms give the
// same samples: gain 298 / 256 for luma, 291 / 256 for chroma. The results are clamped to
// 0..255 and returned less 128.
inline int16_t WidenLuma(int sample) {
  const int32_t product = ((sample - 16) * 128) * 298;
  const int32_t v = ((product >> 14) + 1) >> 1;
  return static_cast<int16_t>((v < 0 ? 0 : v > 255 ? 255 : v) - 128);
}
inline int16_t WidenChroma(int sample) {
  const int32_t product = ((sample - 128) * 128) * 291;
  const int32_t v = (((product >> 14) + 1) >> 1) + 128;
  return static_cast<int16_t>((v < 0 ? 0 : v > 255 ? 255 : v) - 128);
}

// The luma row of picture row `y` (0 at the top; rows below the picture repeat its last).
inline int LumaRowOf(const PlanarPicture& picture, int y) {
  const int shown = picture.ShownHeight();
  if (y > shown - 1) y = shown - 1;
  return picture.PlaneRowShownAt(shown - 1 - y);
}

// The chroma row of chroma row `k` of the file: that of picture row 2k, the row the
// blue-green-red road samples its chroma from.
inline int ChromaRowOf(const PlanarPicture& picture, int k) {
  return LumaRowOf(picture, 2 * k) / 2;
}

// Hands every row of unit row `unit_row` to `fetch(source, real, count, luma, out)`: the 16
// luma rows, then the 8 rows of Cb and of Cr, with the samples the picture has (`real`) and
// the row's length in `planes` (`count`), the plane rows chosen as LumaRowOf and ChromaRowOf
// say. The part both forms of FetchUnitRow share.
template <typename FetchRowFn>
void ForEachUnitRowRow(const PlanarPicture& picture, int unit_row, const UnitRowPlanes& planes,
                       FetchRowFn fetch) {
  const int chroma_real = (picture.width + 1) / 2;
  for (int i = 0; i < 16; ++i) {
    const int row = LumaRowOf(picture, unit_row * 16 + i);
    fetch(picture.y + static_cast<size_t>(row) * picture.yStride, picture.width, planes.luma_stride,
          true, planes.y + i * planes.luma_stride);
  }
  for (int i = 0; i < 8; ++i) {
    const size_t offset =
        static_cast<size_t>(ChromaRowOf(picture, unit_row * 8 + i)) * picture.chromaStride;
    fetch(picture.cb + offset, chroma_real, planes.chroma_stride, false,
          planes.cb + i * planes.chroma_stride);
    fetch(picture.cr + offset, chroma_real, planes.chroma_stride, false,
          planes.cr + i * planes.chroma_stride);
  }
}

// Fills `planes` for unit row `unit_row` from the planes of a picture the encoder has
// checked. Columns and rows beyond the picture repeat its last column and row.
void FetchUnitRow(const PlanarPicture& picture, int unit_row, const UnitRowPlanes& planes);

#if defined(__x86_64__)
// The same with AVX2; identical samples. Only for processors that have AVX2.
void FetchUnitRowAvx2(const PlanarPicture& picture, int unit_row, const UnitRowPlanes& planes);
#endif

}  // namespace media::jpeg
