// Putting a picture bitmap on the window: the one stretching copy per frame.
#pragma once

#include "platform/bitmap.h"
#include "platform/window/screen_image.h"
#include "platform/window/stretch_rows.h"

namespace platform {

// Copies the whole bitmap (0, 0, bmW, bmH) into the destination (x, y, w, h) of the window
// image, scaling by nearest neighbour (each destination pixel takes the source pixel under its
// centre) and turning the bitmap's bottom-up rows the right way up. Parts of the destination
// outside the window are cut off without changing the scale. The destination is recorded as
// the screen's last stretch, (x, y, x + w, y + h). Returns false, drawing and recording
// nothing, when the bitmap is empty or inconsistent or w or h is not positive.
bool StretchToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h);

// As StretchToScreen, but smooth: each destination pixel blends the four source pixels around
// the point under its centre (bilinear, weights in 256ths, rounded to nearest), edges
// repeating the outer pixels. An unscaled copy stays exact.
bool SmoothStretchToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w, int h);

// The pixels SmoothStretchToScreen would draw inside `part` alone, recording nothing: for
// drawing a picture in pieces. False when the bitmap or destination is empty or inconsistent.
bool SmoothStretchPartToScreen(ScreenImage& screen, const Bitmap& bitmap, int x, int y, int w,
                               int h, const Rect& part);

// SmoothStretchToScreen with the given row loops (it takes the fastest the processor has);
// every form gives the same pixels.
bool SmoothStretchToScreenWith(const StretchRowLoops& loops, ScreenImage& screen,
                               const Bitmap& bitmap, int x, int y, int w, int h);

}  // namespace platform
