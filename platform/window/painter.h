// Solid fills and frames: the brush work of the picture overlays and the window background.
#pragma once

#include "platform/window/canvas.h"
#include "platform/window/colour.h"
#include "platform/window/geometry.h"

namespace platform {

// Fills `rect` (shown coordinates, right and bottom exclusive) with `colour`, clipped to the
// canvas. An empty or inverted rectangle fills nothing, as a solid brush fill did.
void FillRect(const Canvas& canvas, const Rect& rect, Rgb colour);

// A frame `thickness` pixels wide just inside `rect`, drawn as the four strips (left, top,
// right, top + t), (left, bottom - t, right, bottom), (left, top, left + t, bottom) and
// (right - t, top, right, bottom), each clipped to the canvas.
void FrameRect(const Canvas& canvas, const Rect& rect, int thickness, Rgb colour);

// Blends `colour` over `rect` (clipped to the canvas) at `alpha` of 255: a backing that keeps
// text readable while the picture still shows through. 0 leaves the pixels, 255 fills.
void ShadeRect(const Canvas& canvas, const Rect& rect, Rgb colour, uint8_t alpha);

}  // namespace platform
