// DecodeStill: the live view's JPEG still pictures into bitmaps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/bitmap.h"

namespace media {

// Still pictures are scaled down by the decompressor to fit this size.
inline constexpr int kStillMaxWidth = 640;
inline constexpr int kStillMaxHeight = 480;

// Deletes the bitmap `slot` holds, decodes the JPEG picture jpeg[0..length) into a new 24-bit
// bottom-up bitmap (scaled down to fit 640 x 480) stored in `slot` and returns 1. Without
// picture data, or with data the decompressor cannot read, it returns 0 and leaves the slot
// empty.
int DecodeStill(const uint8_t* jpeg, size_t length, std::unique_ptr<platform::Bitmap>& slot);

}  // namespace media
