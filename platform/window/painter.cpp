// Solid fills and frames over a canvas.
#include "platform/window/painter.h"

namespace platform {

void FillRect(const Canvas& canvas, const Rect& rect, Rgb colour) {
  if (canvas.Empty()) return;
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
  FillRect(canvas, {rect.left, rect.top, rect.right, rect.top + t}, colour);
  FillRect(canvas, {rect.left, rect.bottom - t, rect.right, rect.bottom}, colour);
  FillRect(canvas, {rect.left, rect.top, rect.left + t, rect.bottom}, colour);
  FillRect(canvas, {rect.right - t, rect.top, rect.right, rect.bottom}, colour);
}

void ShadeRect(const Canvas& canvas, const Rect& rect, Rgb colour, uint8_t alpha) {
  if (canvas.Empty()) return;
  const Rect area = Intersect(rect, canvas.Bounds());
  const unsigned a = alpha;
  const auto blend = [a](uint8_t under, uint8_t over) {
    return static_cast<uint8_t>((over * a + under * (255 - a) + 127) / 255);
  };
  for (int y = area.top; y < area.bottom; ++y) {
    uint8_t* p = canvas.At(area.left, y);
    for (int x = area.left; x < area.right; ++x, p += 3) {
      p[0] = blend(p[0], colour.blue);
      p[1] = blend(p[1], colour.green);
      p[2] = blend(p[2], colour.red);
    }
  }
}

}  // namespace platform
