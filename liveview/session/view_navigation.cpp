// MoveHighlight, TapCell and the action key.
#include "liveview/session/view_navigation.h"

namespace liveview {

namespace {

// Each table lists row-by-row cell numbers column by column, so up and down walk one column and
// then enter the next: in the 3 x 3 table 7 is followed by 2.
constexpr int kColumns2[4] = {0, 2, 1, 3};
constexpr int kColumns3[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
constexpr int kColumns4[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

// The range test has to come before the shift, since shifting a 32-bit value by a negative count
// or by 32 or more is undefined.
bool Usable(uint32_t bits, int channel) {
  return channel >= 0 && channel < 32 && ((bits >> channel) & 1);
}

// Any count other than 4 or 9 gets the 16-entry table, so MoveHighlight turns other counts away
// first.
const int* ColumnOrder(int cells) {
  return cells == 4 ? kColumns2 : cells == 9 ? kColumns3 : kColumns4;
}

}  // namespace

int MoveHighlight(int cells, int s, uint32_t bits, Direction direction) {
  if (s < 0) s = 0;
  if (cells != 4 && cells != 9 && cells != 16) return s;
  switch (direction) {
    case Direction::kRight:
      // Left and right search channel numbers 0 to 15 whatever `cells` is, while up and down stay
      // within the grid's own cells.
      for (int c = s + 1; c < 16; ++c) {
        if (Usable(bits, c)) return c;
      }
      // The wrapped search passes over `s` again, so a lone usable channel yields itself.
      for (int c = 0; c < 16; ++c) {
        if (Usable(bits, c)) return c;
      }
      return s;
    case Direction::kLeft:
      for (int c = s - 1; c >= 0; --c) {
        if (Usable(bits, c)) return c;
      }
      for (int c = 15; c >= 0; --c) {
        if (Usable(bits, c)) return c;
      }
      return s;
    case Direction::kDown:
    case Direction::kUp: {
      const int* order = ColumnOrder(cells);
      int q = 0;
      while (q < cells && order[q] != s) ++q;
      // A selection outside the grid counts as the first cell: with 4 usable cells and s = 7, down
      // gives order[1], which is 2.
      if (q == cells) q = 0;
      if (direction == Direction::kDown) {
        for (int i = q + 1; i < cells; ++i) {
          if (Usable(bits, order[i])) return order[i];
        }
        for (int i = 0; i < cells; ++i) {
          if (Usable(bits, order[i])) return order[i];
        }
      } else {
        for (int i = q - 1; i >= 0; --i) {
          if (Usable(bits, order[i])) return order[i];
        }
        for (int i = cells - 1; i >= 0; --i) {
          if (Usable(bits, order[i])) return order[i];
        }
      }
      return s;
    }
  }
  return s;
}

TapResult TapCell(int x, int y, const live::SplitViews& views, int s, const CellRects& cells,
                  bool rotated, uint32_t bits, int* tap_return) {
  TapResult result;
  const int n = views.cameraCount;
  // A remembered split view wins over the hit test, so a tap anywhere goes back to it.
  if (views.IsSplitView(*tap_return)) {
    result.selectEntry = *tap_return;
    *tap_return = -1;
    result.handled = true;
    return result;
  }
  const int count = views.CellsOf(s);
  const Rect* grid = count == 16  ? cells.grid4.data()
                     : count == 9 ? cells.grid3.data()
                                  : cells.grid2.data();
  if (count == 0) return result;
  int position = -1;
  for (int p = 0; p < count; ++p) {
    if (Contains(grid[p], x, y)) {
      position = p;
      break;
    }
  }
  if (position < 0) return result;
  const int channel = rotated ? RotatedChannelAt(count, position) : position;
  // An unusable cell leaves `tap_return` alone and selects nothing.
  if (channel >= n || !Usable(bits, channel)) {
    result.handled = count == 4;
    return result;
  }
  *tap_return = s;
  // The channel number serves directly as the box entry because the cameras come first in the
  // list.
  result.selectEntry = channel;
  result.handled = true;
  return result;
}

bool ActionKey::Up(uint32_t now) {
  if (m_downTick == 0) return false;
  // Unsigned subtraction survives the tick counter's wrap: down at 0xFFFFFF00 and up at 0x100
  // gives 512 ms.
  const bool toggles = now != 0 && now - m_downTick <= kTogglePressMs;
  if (toggles) m_downTick = 0;
  return toggles;
}

bool ActionKey::Tick(uint32_t now) {
  if (m_downTick == 0) return false;
  if (now != 0 && now - m_downTick >= kLongPressMs) {
    // Clearing the press makes it report once, and the release that follows then finds 0 in Up and
    // does not toggle.
    m_downTick = 0;
    return true;
  }
  return false;
}

int ToggleView(const live::SplitViews& views, int s, int sub_picture, int* key_return) {
  if (views.IsSplitView(*key_return)) {
    const int entry = *key_return;
    *key_return = -1;
    return entry;
  }
  // Entering a channel remembers `s`, so the next toggle takes the branch above and returns there.
  if (*key_return == -1 && views.IsSplitView(s)) {
    *key_return = s;
    return sub_picture;
  }
  return -1;
}

}  // namespace liveview
