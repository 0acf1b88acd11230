// Reads mask rectangles from the recorder's mask data and paints them.
#include "media/decode/mask_area.h"

#include <algorithm>
#include <cstring>

#include "media/decode/payload_bytes.h"

namespace media {

namespace {

// The part of `r` inside a width x height picture (empty when none is).
MaskRect Clipped(const MaskRect& r, int width, int height) {
  return MaskRect{std::clamp(r.left, 0, width), std::clamp(r.top, 0, height),
                  std::clamp(r.right, 0, width), std::clamp(r.bottom, 0, height)};
}

}  // namespace

void MaskArea::Take(const uint8_t* data, size_t length, int turnHeight) {
  // The old rectangles go before the data is checked, so null or too short data leaves no mask at
  // all.
  m_rects.clear();
  length = std::min(length, kMaxBytes);
  if (data == nullptr || length < kRectsOffset) return;
  const size_t count = ReadU32Le(data + kCountOffset);
  // Whole rectangles that fit behind the header: the full 10240 bytes give (10240 - 32) / 16 =
  // 638, however large the count claims to be.
  const size_t room = (length - kRectsOffset) / kRectBytes;
  const size_t taken = std::min(count, room);
  m_rects.reserve(taken);
  for (size_t i = 0; i < taken; ++i) {
    const uint8_t* p = data + kRectsOffset + i * kRectBytes;
    MaskRect r{ReadS32Le(p), ReadS32Le(p + 4), ReadS32Le(p + 8), ReadS32Le(p + 12)};
    // Top and bottom trade places so that top stays the smaller: at height 480, rows 10 to 50
    // become 430 to 470.
    if (turnHeight > 0) {
      // Computed in 64 bits: the values are the recorder's and may be anything.
      const int64_t top = int64_t{turnHeight} - r.bottom;
      const int64_t bottom = int64_t{turnHeight} - r.top;
      r.top = static_cast<int32_t>(std::clamp<int64_t>(top, INT32_MIN, INT32_MAX));
      r.bottom = static_cast<int32_t>(std::clamp<int64_t>(bottom, INT32_MIN, INT32_MAX));
    }
    m_rects.push_back(r);
  }
}

void MaskArea::Paint(uint8_t* pixels, int width, int height) const {
  if (pixels == nullptr || width <= 0 || height <= 0) return;
  const size_t stride = static_cast<size_t>(width) * 3;
  for (const MaskRect& rect : m_rects) {
    const auto [left, top, right, bottom] = Clipped(rect, width, height);
    if (right <= left || bottom <= top) continue;
    for (int y = top; y < bottom; ++y) {
      std::memset(pixels + y * stride + static_cast<size_t>(left) * 3, 0,
                  static_cast<size_t>(right - left) * 3);
    }
  }
}

void MaskArea::PaintPlanar(uint8_t* y, size_t yStride, uint8_t* cb, uint8_t* cr,
                           size_t chromaStride, int width, int height) const {
  if (y == nullptr || cb == nullptr || cr == nullptr || width <= 0 || height <= 0) return;
  for (const MaskRect& rect : m_rects) {
    const auto [left, top, right, bottom] = Clipped(rect, width, height);
    if (right <= left || bottom <= top) continue;
    for (int row = top; row < bottom; ++row) {
      std::memset(y + row * yStride + static_cast<size_t>(left), 16,
                  static_cast<size_t>(right - left));
    }
    const int chroma_left = left / 2;
    const size_t chroma_count = static_cast<size_t>((right + 1) / 2 - chroma_left);
    for (int row = top / 2; row < (bottom + 1) / 2; ++row) {
      std::memset(cb + row * chromaStride + static_cast<size_t>(chroma_left), 128, chroma_count);
      std::memset(cr + row * chromaStride + static_cast<size_t>(chroma_left), 128, chroma_count);
    }
  }
}

}  // namespace media
