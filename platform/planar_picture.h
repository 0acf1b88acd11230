// The decoder's own 4:2:0 planes, handed on as they are where no blue-green-red picture is
// needed: to the JPEG encoder of exports and bridges, and to a display that scales pictures
// itself, so that no picture goes through blue-green-red and back.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// How the rows of a decoded picture become the rows it is shown with, as the player repairs
// the recorders' field pictures in its bitmap: every row twice (720 x 240 and 720 x 288
// fields, shown with twice the rows), or every odd row (in memory order) replaced by the even
// row before it (176 x 144 and 176 x 112).
enum class RowRepeat { kNone, kDoubled, kEvenOverOdd };

// A view of planar Y, Cb, Cr samples as libxvidcore writes them: limited range (luma 16..235,
// chroma 16..240 around 128), chroma at half the width and half the height (rounded up), the
// first row in memory the bottom row of the picture, as in the decoder's bitmaps. Each size
// is the number of bytes readable from its plane's pointer.
struct PlanarPicture {
  const uint8_t* y = nullptr;
  const uint8_t* cb = nullptr;
  const uint8_t* cr = nullptr;
  size_t ySize = 0;
  size_t cbSize = 0;
  size_t crSize = 0;
  size_t yStride = 0;
  size_t chromaStride = 0;  // Cb and Cr alike
  int width = 0;            // the decoded picture
  int height = 0;
  RowRepeat repeat = RowRepeat::kNone;

  // The rows the picture is shown (and encoded) with.
  int ShownHeight() const { return repeat == RowRepeat::kDoubled ? 2 * height : height; }
  // The plane row that shows as memory row `row` of the shown picture.
  int PlaneRowShownAt(int row) const {
    switch (repeat) {
      case RowRepeat::kDoubled:
        return row / 2;
      case RowRepeat::kEvenOverOdd:
        return row & ~1;
      case RowRepeat::kNone:
        break;
    }
    return row;
  }
};

// One planar picture in a single allocation: Y rows of `width` bytes, then Cb and Cr rows of
// (width + 1) / 2 bytes, (height + 1) / 2 rows each. Resize fills it with black.
struct PlanarFrame {
  int width = 0;
  int height = 0;
  RowRepeat repeat = RowRepeat::kNone;
  std::vector<uint8_t> bytes;

  size_t YStride() const { return static_cast<size_t>(width); }
  size_t ChromaStride() const { return static_cast<size_t>(width + 1) / 2; }
  size_t YBytes() const { return YStride() * static_cast<size_t>(height); }
  size_t ChromaBytes() const { return ChromaStride() * (static_cast<size_t>(height + 1) / 2); }
  bool Empty() const { return bytes.empty(); }
  int ShownHeight() const { return repeat == RowRepeat::kDoubled ? 2 * height : height; }

  uint8_t* Y() { return bytes.data(); }
  uint8_t* Cb() { return bytes.data() + YBytes(); }
  uint8_t* Cr() { return bytes.data() + YBytes() + ChromaBytes(); }

  void Resize(int w, int h, RowRepeat rows = RowRepeat::kNone) {
    width = w < 0 ? 0 : w;
    height = h < 0 ? 0 : h;
    repeat = rows;
    bytes.assign(YBytes() + 2 * ChromaBytes(), 128);
    std::fill(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(YBytes()), uint8_t{16});
  }

  // Takes the picture's size, repeat and samples (a consistent picture's; see
  // PlanesConsistent). Keeps the allocation when the size stays.
  void CopyFrom(const PlanarPicture& p) {
    if (width != p.width || height != p.height || bytes.empty()) Resize(p.width, p.height);
    repeat = p.repeat;
    const size_t chromaWidth = ChromaStride();
    for (int row = 0; row < height; ++row)
      std::copy_n(p.y + static_cast<size_t>(row) * p.yStride, width,
                  Y() + static_cast<size_t>(row) * YStride());
    for (int row = 0; row < (height + 1) / 2; ++row) {
      const size_t from = static_cast<size_t>(row) * p.chromaStride;
      const size_t to = static_cast<size_t>(row) * chromaWidth;
      std::copy_n(p.cb + from, chromaWidth, Cb() + to);
      std::copy_n(p.cr + from, chromaWidth, Cr() + to);
    }
  }

  PlanarPicture View() const {
    PlanarPicture view;
    if (bytes.empty()) return view;
    view.y = bytes.data();
    view.cb = bytes.data() + YBytes();
    view.cr = view.cb + ChromaBytes();
    view.ySize = YBytes();
    view.cbSize = ChromaBytes();
    view.crSize = ChromaBytes();
    view.yStride = YStride();
    view.chromaStride = ChromaStride();
    view.width = width;
    view.height = height;
    view.repeat = repeat;
    return view;
  }
};

}  // namespace platform
