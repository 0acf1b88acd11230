// The synthetic camera's picture: moving colour bars and a bouncing square, with the camera
// number and the clock written in the tiny font.
#pragma once

#include <cstdint>
#include <string>

namespace sim {

// Where the overlay text sits in a width x height picture, in pixels with rows counted from
// the top. Field pictures (720 wide) have half the rows per font pixel, so that they look
// right when the viewer doubles their lines.
struct PatternLayout {
  int scaleX = 1;  // picture pixels per font pixel
  int scaleY = 1;
  int numberX = 0;  // top left of the camera number's first glyph
  int numberY = 0;
  int boxLeft = 0;  // the black box behind the camera number
  int boxTop = 0;
  int boxRight = 0;
  int boxBottom = 0;
  int clockX = 0;  // top left of the clock's first glyph
  int clockY = 0;
};

PatternLayout LayoutFor(int width, int height);

// The camera number as drawn: camera + 1, two digits ("01" for camera 0).
std::string CameraLabel(int camera);

// Draws frame `frame` of `camera` into a width x height picture of blue-green-red pixels whose
// first row in memory is the top row. `clock` is the time of day as "HH:MM:SS".
void DrawTestPattern(uint8_t* pixels, int width, int height, int camera, uint32_t frame,
                     const std::string& clock);

}  // namespace sim
