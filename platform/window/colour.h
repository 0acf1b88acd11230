// A colour as the drawing calls take it: red, green and blue intensities.
#pragma once

#include <cstdint>

namespace platform {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

}  // namespace platform
