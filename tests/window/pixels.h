// Reading drawn pixels back in shown coordinates, and writing pictures out to look at.
#pragma once

#include <string>

#include "platform/bitmap.h"
#include "platform/window/canvas.h"
#include "platform/window/colour.h"
#include "platform/window/geometry.h"
#include "platform/window/screen_image.h"

namespace tavix_test {

platform::Rgb PixelAt(const platform::Canvas& canvas, int x, int y);

// The smallest rectangle holding every pixel that is not `background`; empty when none.
platform::Rect InkBox(const platform::Canvas& canvas, platform::Rgb background);

// Writes the canvas as a binary PPM (for a look with an image viewer). False on failure.
bool WritePpm(const std::string& path, const platform::Canvas& canvas);

}  // namespace tavix_test
