// The player's destination rectangles for each set-up width.
#include "playback/render_layout.h"

#include <cstdint>

namespace playback {

std::optional<Rect> DestinationRect(int setup_width, int w, int h, int wc, int hc) {
  if (w <= 0 || h <= 0 || wc <= 0 || hc <= 0) return std::nullopt;
  const int inner_w = wc - 20;
  const int inner_h = hc - 20;
  // Only the width limits the size here: a 352 x 288 bitmap in a 724 x 600 client area becomes 704
  // x 576 at y = 12. The product is taken in 64 bits so that it cannot overflow before the
  // division.
  if (setup_width >= 352) {
    if (inner_w <= 0) return std::nullopt;
    const int height = static_cast<int>(static_cast<int64_t>(inner_w) * h / w);
    return Rect{10, (hc - height) / 2, inner_w, height};
  }
  if (setup_width == 320) {
    if (inner_w <= 0 || inner_h <= 0) return std::nullopt;
    const double wide = static_cast<double>(w) / inner_w;
    const double tall = static_cast<double>(h) / inner_h;
    // The larger ratio marks the side that fills up first. For 320 x 240 in 420 x 420, 0.8 exceeds
    // 0.6, giving 400 x 300 at y = 60.
    if (wide > tall) {
      const int height = static_cast<int>(static_cast<double>(inner_w) / w * h);
      return Rect{10, (hc - height) / 2, inner_w, height};
    }
    const int width = static_cast<int>(static_cast<double>(inner_h) / h * w);
    return Rect{(wc - width) / 2, 10, width, inner_h};
  }
  if (setup_width == 176) return Rect{(wc - w) / 2, (hc - h) / 2, w, h};
  return std::nullopt;
}

}  // namespace playback
