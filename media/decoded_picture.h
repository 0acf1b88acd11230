// The decoded picture handed from the decoder to presentation and to the JPEG encoder.
#pragma once

#include "platform/bitmap.h"

namespace media {

// 24-bit blue-green-red pixels, stride width * 3, the first row the decoder produces at the
// lowest address (the bottom row of the bottom-up bitmap on screen).
using DecodedPicture = platform::Bitmap;

}  // namespace media
