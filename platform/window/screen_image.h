// The pixels of a window's client area as the program last drew them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/bitmap.h"
#include "platform/planar_picture.h"
#include "platform/window/geometry.h"

namespace platform {

// A picture handed to a window that scales pictures on the display itself: it stands in its
// destination as if stretched there, but the window image holds its pixels only where
// something was drawn over it.
struct PlacedPicture {
  // Bottom-up rows, as the bitmap placed had them. Of planes placed, only the parts the
  // program drew into the window image so far were made into it.
  Bitmap picture;
  PlanarFrame planes;  // the decoder's planes, when the picture was placed as such
  bool planar = false;
  Rect destination;  // unclipped, as the stretch would have had it
  bool present = false;
  uint64_t serial = 0;          // counts placings, so that a window takes each picture once
  std::vector<Rect> drawnOver;  // parts of the destination shown from the window image

  // The picture's size as shown.
  int Width() const { return planar ? planes.width : picture.width; }
  int Height() const { return planar ? planes.ShownHeight() : picture.height; }
};

// Blue, green, red bytes, rows top-down (row 0 is the top of the client area), no padding:
// the same pixel order as a picture bitmap, but upright in memory like the screen itself.
// The last stretch is kept so that a caller can see where a picture was put, as a test of
// the presentation would look at the screen.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 3 bytes
  Rect lastStretch;             // destination of the most recent stretch, unclipped
  uint32_t stretchCount = 0;    // stretches since the image was created

  // Set by a window that scales pictures on the display: a picture placed then waits in
  // `placed` instead of being stretched (see placed_picture.h).
  bool scaledByDisplay = false;
  PlacedPicture placed;
  // What was drawn since the window last showed the image, for a window that shows only what
  // changed: everything, or the rectangles listed.
  bool allChanged = true;
  std::vector<Rect> changed;

  int Stride() const { return width * 3; }
  uint8_t* Row(int y) { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  const uint8_t* Row(int y) const { return pixels.data() + static_cast<size_t>(y) * Stride(); }
  Size GetSize() const { return {width, height}; }
  // Sets the size; every pixel becomes black, as a freshly created window's area is unpainted,
  // and a placed picture is gone.
  void Resize(Size size) {
    width = size.width < 0 ? 0 : size.width;
    height = size.height < 0 ? 0 : size.height;
    pixels.assign(static_cast<size_t>(width) * height * 3, 0);
    placed.present = false;
    placed.drawnOver.clear();
    allChanged = true;
    changed.clear();
  }
};

}  // namespace platform
