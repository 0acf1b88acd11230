// Pixel read-back and PPM output for the drawing tests.
#include "tests/window/pixels.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace tavix_test {

// Turns the blue, green, red bytes of a canvas into Rgb values, and builds both the search for
// drawn pixels and the PPM output on that one reading.
platform::Rgb PixelAt(const platform::Canvas& canvas, int x, int y) {
  const uint8_t* p = canvas.At(x, y);
  return platform::Rgb{p[2], p[1], p[0]};
}

platform::Rect InkBox(const platform::Canvas& canvas, platform::Rgb background) {
  // The box starts inside out, so the first differing pixel sets all four edges.
  platform::Rect box{canvas.width, canvas.height, 0, 0};
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x)
      if (!(PixelAt(canvas, x, y) == background)) {
        box.left = std::min(box.left, x);
        box.top = std::min(box.top, y);
        // Right and bottom are exclusive: a single pixel at (3, 2) gives 3, 2, 4, 3.
        box.right = std::max(box.right, x + 1);
        box.bottom = std::max(box.bottom, y + 1);
      }
  // With no differing pixel the box is still inside out, and a plain empty one is returned
  // instead.
  return box.IsEmpty() ? platform::Rect{} : box;
}

bool WritePpm(const std::string& path, const platform::Canvas& canvas) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", canvas.width, canvas.height);
  std::vector<uint8_t> row(static_cast<size_t>(canvas.width) * 3);
  bool ok = true;
  for (int y = 0; y < canvas.height && ok; ++y) {
    for (int x = 0; x < canvas.width; ++x) {
      const platform::Rgb c = PixelAt(canvas, x, y);
      row[x * 3] = c.red;
      row[x * 3 + 1] = c.green;
      row[x * 3 + 2] = c.blue;
    }
    ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
  }
  // fclose comes first in the condition so that the file is closed even after a failed row, and an
  // error in flushing the last bytes also counts.
  return std::fclose(f) == 0 && ok;
}

}  // namespace tavix_test
