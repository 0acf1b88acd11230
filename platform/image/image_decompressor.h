// The platform's image decompressor: JPEG pictures into 24-bit bitmaps, scaled down to fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/bitmap.h"

namespace platform {

// Decodes the JPEG picture in data[0..size) into `out`: 24-bit blue-green-red, bottom-up rows
// (the picture's top row is the last row in memory). A picture larger than maxWidth x
// maxHeight is scaled down, keeping its aspect ratio, to the largest size that fits; a smaller
// one keeps its size. Returns false, leaving `out` empty, for data that is not a JPEG picture
// this decoder can read, or one wider or taller than 16384 pixels. A picture whose data end
// early is decoded as far as it goes.
bool DecompressImage(const uint8_t* data, size_t size, int maxWidth, int maxHeight, Bitmap* out);

// The size a width x height picture gets when scaled down to fit maxWidth x maxHeight.
void FitWithin(int width, int height, int maxWidth, int maxHeight, int* fitWidth, int* fitHeight);

}  // namespace platform
