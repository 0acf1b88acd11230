// Where the player draws its bitmap in the dialog's picture area.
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
// picture area of client_width x client_height: the largest rectangle inside the area with the
// bitmap's aspect, centred (letterboxed), whatever the picture size. The recorders' set-up
// widths are 176, 320, 352 and 720; a set-up of any other width, an empty bitmap or an empty
// area draws nothing.
std::optional<Rect> DestinationRect(int setup_width, int bitmap_width, int bitmap_height,
                                    int client_width, int client_height);

}  // namespace playback
