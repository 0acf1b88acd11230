// Sizes and rectangles in pixels, in the left-top-right-bottom form the drawing code uses.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

struct Size {
  int width = 0;
  int height = 0;
  friend bool operator==(const Size&, const Size&) = default;
};

// Right and bottom are exclusive, as in the old rectangle type: (0, 0, 2, 2) covers four pixels.
// A rectangle whose right is not above its left (or bottom not below its top) covers nothing.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

// The pixels two rectangles share; empty (all zero) when they share none.
inline Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.IsEmpty() ? Rect{} : r;
}

// `pieces` less `hole`: each piece that meets the hole gives way to the (up to four) parts of
// it around the hole, the bands above and below it and the parts beside it.
inline std::vector<Rect> Subtract(const std::vector<Rect>& pieces, const Rect& hole) {
  std::vector<Rect> rest;
  for (const Rect& r : pieces) {
    const Rect cut = Intersect(r, hole);
    if (cut.IsEmpty()) {
      if (!r.IsEmpty()) rest.push_back(r);
      continue;
    }
    const Rect parts[] = {{r.left, r.top, r.right, cut.top},
                          {r.left, cut.bottom, r.right, r.bottom},
                          {r.left, cut.top, cut.left, cut.bottom},
                          {cut.right, cut.top, r.right, cut.bottom}};
    for (const Rect& p : parts)
      if (!p.IsEmpty()) rest.push_back(p);
  }
  return rest;
}

}  // namespace platform
