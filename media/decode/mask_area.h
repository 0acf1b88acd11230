// The recorder's privacy masks: rectangles of the picture that are painted black after every
// decoded picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media {

// 16 bytes on the wire: left, top, right, bottom as signed 32-bit little-endian values, in
// pixels, rows counted in memory order (row 0 at the lowest address); right and bottom are
// exclusive.
struct MaskRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

// The mask data of the last mask block: a 32-bit count at byte 8, the rectangles from byte 32
// on. It stays in force for later pictures until a new block replaces it.
class MaskArea {
 public:
  static constexpr size_t kMaxBytes = 10240;
  static constexpr size_t kCountOffset = 8;
  static constexpr size_t kRectsOffset = 32;
  static constexpr size_t kRectBytes = 16;

  // Replaces the mask with `length` bytes of mask data (at most kMaxBytes are kept). The
  // count comes from the recorder unchecked, so no more rectangles are taken than the data
  // holds. A nonzero `turnHeight` turns every rectangle upside down against that height (new
  // top = height - bottom, new bottom = height - top), for masks that a top-down recorder
  // counted from the top of a picture the decoder writes flipped.
  void Take(const uint8_t* data, size_t length, int turnHeight = 0);

  void Clear() { m_rects.clear(); }
  const std::vector<MaskRect>& Rects() const { return m_rects; }

  // Paints every rectangle black in a width x height picture of 3 bytes per pixel whose rows
  // are width * 3 bytes apart; each rectangle is clipped to the picture first, and empty or
  // reversed ones are skipped.
  void Paint(uint8_t* pixels, int width, int height) const;

  // The same in planar Y, Cb, Cr of limited range (black is luma 16, chroma 128): luma as
  // above, and every chroma sample whose 2 x 2 square meets a rectangle, so that no colour of
  // a masked pixel is left.
  void PaintPlanar(uint8_t* y, size_t yStride, uint8_t* cb, uint8_t* cr, size_t chromaStride,
                   int width, int height) const;

 private:
  std::vector<MaskRect> m_rects;
};

}  // namespace media
