// Area-average downscaling for still pictures that libjpeg-turbo's fixed factors cannot fit.
#include "platform/image/box_downscale.h"

#include <cstdint>
#include <vector>

namespace platform {

// Maps each target pixel to a block of whole source pixels and stores the rounded mean of each
// colour byte. Neighbouring blocks share their boundaries, so every source pixel counts exactly
// once.
void BoxDownscale(const Bitmap& source, int width, int height, Bitmap* target) {
  target->Resize(width, height);
  // A refused size leaves the target black, as Resize made it. A source at least as large as the
  // target gives every block one pixel or more, so count is never zero.
  if (width <= 0 || height <= 0 || source.width < width || source.height < height) return;
  // Source column span of every target column, computed once.
  std::vector<int> columnStart(width + 1);
  // Shrinking 5 columns to 2 gives the starts 0, 2 and 5, hence blocks of 2 and 3 columns.
  for (int x = 0; x <= width; ++x) {
    columnStart[x] = static_cast<int>(static_cast<int64_t>(x) * source.width / width);
  }
  for (int y = 0; y < height; ++y) {
    const int top = static_cast<int>(static_cast<int64_t>(y) * source.height / height);
    const int bottom = static_cast<int>(static_cast<int64_t>(y + 1) * source.height / height);
    uint8_t* out = target->Row(y);
    for (int x = 0; x < width; ++x) {
      uint32_t sum[3] = {0, 0, 0};
      const int left = columnStart[x];
      const int right = columnStart[x + 1];
      for (int sy = top; sy < bottom; ++sy) {
        const uint8_t* in = source.Row(sy) + static_cast<size_t>(left) * 3;
        for (int sx = left; sx < right; ++sx, in += 3) {
          sum[0] += in[0];
          sum[1] += in[1];
          sum[2] += in[2];
        }
      }
      const uint32_t count = static_cast<uint32_t>((bottom - top) * (right - left));
      for (int c = 0; c < 3; ++c)
        out[x * 3 + c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
    }
  }
}

}  // namespace platform
