// Samples of a row of units from planar pictures by table lookup, the form every processor
// runs.
#include "media/jpeg/fetch_planes.h"

#include <algorithm>
#include <array>

namespace media::jpeg {
namespace {

struct WideningTables {
  std::array<int16_t, 256> luma;
  std::array<int16_t, 256> chroma;
  WideningTables() {
    for (int v = 0; v < 256; ++v) {
      luma[v] = WidenLuma(v);
      chroma[v] = WidenChroma(v);
    }
  }
};

const WideningTables& Tables() {
  static const WideningTables tables;
  return tables;
}

// `real` samples of one plane row widened through `table`, the rest of `count` repeating
// the last.
void FetchRow(const uint8_t* source, int real, int count, const std::array<int16_t, 256>& table,
              int16_t* out) {
  for (int x = 0; x < real; ++x) out[x] = table[source[x]];
  std::fill(out + real, out + count, out[real - 1]);
}

}  // namespace

void FetchUnitRow(const PlanarPicture& picture, int unit_row, const UnitRowPlanes& planes) {
  const WideningTables& tables = Tables();
  const int chroma_real = (picture.width + 1) / 2;
  for (int i = 0; i < 16; ++i) {
    const int row = LumaRowOf(picture, unit_row * 16 + i);
    FetchRow(picture.y + static_cast<size_t>(row) * picture.yStride, picture.width,
             planes.luma_stride, tables.luma, planes.y + i * planes.luma_stride);
  }
  for (int i = 0; i < 8; ++i) {
    const size_t offset =
        static_cast<size_t>(ChromaRowOf(picture, unit_row * 8 + i)) * picture.chromaStride;
    FetchRow(picture.cb + offset, chroma_real, planes.chroma_stride, tables.chroma,
             planes.cb + i * planes.chroma_stride);
    FetchRow(picture.cr + offset, chroma_real, planes.chroma_stride, tables.chroma,
             planes.cr + i * planes.chroma_stride);
  }
}

}  // namespace media::jpeg
