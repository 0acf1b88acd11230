// Shrinking a 24-bit bitmap by averaging the source pixels each target pixel covers.
#pragma once

#include "platform/bitmap.h"

namespace platform {

// Writes `source` scaled down to width x height (each no larger than the source's) into
// `target`. Row order is kept: the first row in memory stays first.
void BoxDownscale(const Bitmap& source, int width, int height, Bitmap* target);

}  // namespace platform
