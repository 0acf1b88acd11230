// Where the player draws its bitmap in the dialog's client area.
#pragma once

#include <optional>

namespace playback {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const Rect&) const = default;
};

// The destination of a `bitmap_width` x `bitmap_height` bitmap set up at `setup_width`, in a
// client area of client_width x client_height:
// - set-up width 352 or more: width Wc - 20, height (Wc - 20) * h / w, at x = 10, centred
//   vertically;
// - 320: the largest size inside (Wc - 20) x (Hc - 20) with the bitmap's aspect, centred;
// - 176: unscaled, centred;
// - any other width, an empty bitmap or a client area too small: nothing is drawn.
std::optional<Rect> DestinationRect(int setup_width, int bitmap_width, int bitmap_height,
                                    int client_width, int client_height);

}  // namespace playback
