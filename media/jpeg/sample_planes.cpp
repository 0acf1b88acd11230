// Colour conversion of a row of units by table lookup, the form every processor runs.
#include "media/jpeg/sample_planes.h"

#include <algorithm>

namespace media::jpeg {

// For each of the sixteen rows of a unit row, adds three table products per sample, drops the 16
// fraction bits and takes off 128. Luma is written for every row and chroma on even rows only,
// both padded to their strides. The picture needs at least one column, because the padding reads
// the last one.
void ConvertUnitRow(const JpegEncoder& encoder, const SourcePicture& picture, int unit_row,
                    const UnitRowPlanes& planes) {
  using T = JpegEncoder::ColourTable;
  const int32_t* ry = encoder.ColourProducts(T::kRy);
  const int32_t* gy = encoder.ColourProducts(T::kGy);
  const int32_t* by = encoder.ColourProducts(T::kBy);
  const int32_t* rcb = encoder.ColourProducts(T::kRcb);
  const int32_t* gcb = encoder.ColourProducts(T::kGcb);
  const int32_t* bcb = encoder.ColourProducts(T::kBcb);
  const int32_t* gcr = encoder.ColourProducts(T::kGcr);
  const int32_t* bcr = encoder.ColourProducts(T::kBcr);
  // Red weighs as much in Cr as blue does in Cb, so one table serves both.
  const int32_t* rcr = bcb;
  const int width = picture.width;
  const int chroma_real = (width + 1) / 2;

  for (int i = 0; i < 16; ++i) {
    // Rows below the picture repeat its last row.
    int y = std::min(unit_row * 16 + i, picture.height - 1);
    // In a picture 480 rows high, row 0 is memory row 479.
    const uint8_t* src =
        picture.pixels + static_cast<size_t>(picture.height - 1 - y) * picture.stride;
    int16_t* luma = planes.y + i * planes.luma_stride;
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = src + 3 * x;
      luma[x] = static_cast<int16_t>(((ry[p[2]] + gy[p[1]] + by[p[0]]) >> 16) - 128);
    }
    std::fill(luma + width, luma + planes.luma_stride, luma[width - 1]);
    if (i & 1) continue;

    int16_t* cb = planes.cb + (i / 2) * planes.chroma_stride;
    int16_t* cr = planes.cr + (i / 2) * planes.chroma_stride;
    auto convert = [&](int x, int j) {
      const uint8_t* p = src + 3 * x;
      cb[j] = static_cast<int16_t>(((rcb[p[2]] + gcb[p[1]] + bcb[p[0]]) >> 16) - 128);
      cr[j] = static_cast<int16_t>(((rcr[p[2]] + gcr[p[1]] + bcr[p[0]]) >> 16) - 128);
    };
    for (int j = 0; j < chroma_real; ++j) convert(2 * j, j);
    // At width 6, chroma_real is 3 and the loop samples columns 0, 2 and 4, so the padding must
    // convert column 5 itself instead of copying cb[2].
    if (chroma_real < planes.chroma_stride) {
      // Columns beyond the picture repeat its last column, which may be an odd one.
      convert(width - 1, chroma_real);
      std::fill(cb + chroma_real + 1, cb + planes.chroma_stride, cb[chroma_real]);
      std::fill(cr + chroma_real + 1, cr + planes.chroma_stride, cr[chroma_real]);
    }
  }
}

}  // namespace media::jpeg
