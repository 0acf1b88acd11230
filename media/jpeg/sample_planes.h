// Colour conversion of one row of 16 x 16 units into level-shifted Y, Cb and Cr samples.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/jpeg/jpeg_encoder.h"

namespace media::jpeg {

// A bottom-up blue-green-red picture: picture row y is memory row (height - 1 - y).
struct SourcePicture {
  const uint8_t* pixels;
  size_t stride;
  int width;
  int height;
};

// The samples of one row of units, each already less 128: 16 rows of luma, `luma_stride`
// samples each (the units' width), and 8 rows each of Cb and Cr, `chroma_stride` samples each
// (half of it). Columns and rows beyond the picture repeat its last column and row, so that
// every unit is whole.
struct UnitRowPlanes {
  int16_t* y;
  int16_t* cb;
  int16_t* cr;
  int luma_stride;
  int chroma_stride;
};

// Fills `planes` for unit row `unit_row` with the encoder's colour tables. Chroma is sampled
// at the even rows and columns of each unit, without averaging.
void ConvertUnitRow(const JpegEncoder& encoder, const SourcePicture& picture, int unit_row,
                    const UnitRowPlanes& planes);

#if defined(__x86_64__)
// The same with AVX2 arithmetic instead of table lookups; identical samples. Only for
// processors that have AVX2.
void ConvertUnitRowAvx2(const SourcePicture& picture, int unit_row, const UnitRowPlanes& planes);
#endif

}  // namespace media::jpeg
