// A picture source of plain test bytes, for tests that look at sizes and framing only.
#pragma once

#include <cstddef>
#include <memory>

#include "sim/picture_source.h"

namespace sim {

// Frames and still pictures of test bytes that no decoder understands. Each one starts with a
// 16-byte tag: "TVXF" (frame) or "TVXS" (still), the camera, a running number and width and
// height as u16, then a byte pattern that moves with the running number. A nonzero
// `frame_bytes` makes every frame exactly that long; 0 gives width·height/8 bytes. Still
// pictures are width·height/4 bytes between a JPEG start and end marker.
std::unique_ptr<PictureSource> MakeOpaquePictureSource(size_t frame_bytes = 0);

}  // namespace sim
