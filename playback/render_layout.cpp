// The player's destination rectangle: the picture fitted into the area, aspect kept.
#include "playback/render_layout.h"

#include <cstdint>

namespace playback {

namespace {

bool DrawnSetUpWidth(int setup_width) {
  return setup_width == 176 || setup_width == 320 || setup_width >= 352;
}

}  // namespace

std::optional<Rect> DestinationRect(int setup_width, int w, int h, int wc, int hc) {
  if (!DrawnSetUpWidth(setup_width) || w <= 0 || h <= 0 || wc <= 0 || hc <= 0) {
    return std::nullopt;
  }
  // Width-bound when the area is relatively wider than the picture is tall: wc / w < hc / h.
  int width = wc;
  int height = static_cast<int>(static_cast<int64_t>(wc) * h / w);
  if (height > hc) {
    height = hc;
    width = static_cast<int>(static_cast<int64_t>(hc) * w / h);
  }
  if (width <= 0 || height <= 0) return std::nullopt;
  return Rect{(wc - width) / 2, (hc - height) / 2, width, height};
}

}  // namespace playback
