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
  ForEachUnitRowRow(picture, unit_row, planes,
                    [&](const uint8_t* source, int real, int count, bool luma, int16_t* out) {
                      FetchRow(source, real, count, luma ? tables.luma : tables.chroma, out);
                    });
}

}  // namespace media::jpeg
