// The split views a plain recorder offers and where they stand in the camera box.
//
// After the N cameras, the box lists "4 Channel", "9 Channel" and "16 Channel" for multi-view
// flag bits 0, 1 and 2, each only when the recorder offers it. An entry is known by the view it
// stands for, not by its distance from N: a recorder offering only "9 Channel" and "16 Channel"
// has its 3x3 view at N and its 4x4 view at N + 1.
#pragma once

#include <cstdint>

namespace live {

struct SplitViews {
  int cameraCount = -1;  // N; -1 while the box is not filled (no entry is a split view then)
  uint32_t flags = 0;    // multi-view flags: bit 0 2x2, bit 1 3x3, bit 2 4x4

  // The cells of the view that box entry `entry` stands for (4, 9 or 16); 0 for a camera or
  // an entry beyond the views.
  int CellsOf(int entry) const {
    if (cameraCount < 0 || entry < cameraCount) return 0;
    int k = entry - cameraCount;
    for (int bit = 0; bit < 3; ++bit) {
      if (!(flags & (1u << bit))) continue;
      if (k-- == 0) return kCells[bit];
    }
    return 0;
  }
  bool IsSplitView(int entry) const { return CellsOf(entry) != 0; }

  // The box entry of the view of `cells` cells; -1 when the recorder does not offer it.
  int EntryOf(int cells) const {
    if (cameraCount < 0) return -1;
    int entry = cameraCount;
    for (int bit = 0; bit < 3; ++bit) {
      if (!(flags & (1u << bit))) continue;
      if (kCells[bit] == cells) return entry;
      ++entry;
    }
    return -1;
  }

  static constexpr int kCells[3] = {4, 9, 16};
};

// The view code of plain code 14 for a split view of `cells` cells: 16, 17 or 18.
inline uint32_t SplitViewCode(int cells) {
  return cells == 16 ? 18 : cells == 9 ? 17 : 16;
}

}  // namespace live
