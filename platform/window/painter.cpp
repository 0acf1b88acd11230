// Solid fills and frames over a canvas.
#include "platform/window/painter.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

void FillRect(const Canvas& canvas, const Rect& rect, Rgb colour) {
  if (canvas.Empty()) return;
  // Clipping once here keeps the pointer writes below inside the canvas; an inverted rectangle, or
  // one wholly outside, comes back all zero, so neither loop runs.
  const Rect area = Intersect(rect, canvas.Bounds());
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* p = canvas.At(area.left, y);
    for (int x = area.left; x < area.right; ++x, p += 3) {
      p[0] = colour.blue;
      p[1] = colour.green;
      p[2] = colour.red;
    }
  }
}

void FrameRect(const Canvas& canvas, const Rect& rect, int thickness, Rgb colour) {
  if (thickness <= 0) return;
  const int t = thickness;
  // The strips share their corners, which are simply overwritten with the same colour: (0, 0, 10,
  // 8) with t = 2 fills rows 0-1 and 6-7, then columns 0-1 and 8-9.
  FillRect(canvas, {rect.left, rect.top, rect.right, rect.top + t}, colour);
  FillRect(canvas, {rect.left, rect.bottom - t, rect.right, rect.bottom}, colour);
  FillRect(canvas, {rect.left, rect.top, rect.left + t, rect.bottom}, colour);
  FillRect(canvas, {rect.right - t, rect.top, rect.right, rect.bottom}, colour);
}

void ShadeRect(const Canvas& canvas, const Rect& rect, Rgb colour, uint8_t alpha) {
  if (canvas.Empty()) return;
  const Rect area = Intersect(rect, canvas.Bounds());
  if (area.IsEmpty()) return;
  // (over * a + under * (255 - a) + 127) / 255 for each byte. The camera name's box is shaded
  // over every live picture, so a row is blended as one run of bytes, with the colour's share
  // laid out along it once, in a loop the compiler can vectorise; x / 255 is (x * 0x8081) >> 23
  // for every x up to 255 * 255 + 127.
  const uint32_t under = 255u - alpha;
  const size_t bytes = static_cast<size_t>(area.Width()) * 3;
  thread_local std::vector<uint32_t> over;
  over.resize(bytes);
  const uint32_t share[3] = {colour.blue * uint32_t{alpha} + 127,
                             colour.green * uint32_t{alpha} + 127,
                             colour.red * uint32_t{alpha} + 127};
  for (size_t i = 0; i < bytes; ++i) over[i] = share[i % 3];
  const uint32_t* o = over.data();
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* p = canvas.At(area.left, y);
    for (size_t i = 0; i < bytes; ++i)
      p[i] = static_cast<uint8_t>(((p[i] * under + o[i]) * 0x8081u) >> 23);
  }
}

}  // namespace platform
