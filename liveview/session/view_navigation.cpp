// MoveHighlight, TapCell and the action key.
#include "liveview/session/view_navigation.h"

namespace liveview {

namespace {

constexpr int kColumns2[4] = {0, 2, 1, 3};
constexpr int kColumns3[9] = {0, 3, 6, 1, 4, 7, 2, 5, 8};
constexpr int kColumns4[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};

bool Usable(uint32_t bits, int channel) { return channel >= 0 && channel < 32 && ((bits >> channel) & 1); }

const int* ColumnOrder(int cells) {
  return cells == 4 ? kColumns2 : cells == 9 ? kColumns3 : kColumns4;
}

}  // namespace

int MoveHighlight(int cells, int s, uint32_t bits, Direction direction) {
  if (s < 0) s = 0;
  if (cells != 4 && cells != 9 && cells != 16) return s;
  switch (direction) {
    case Direction::kRight:
      for (int c = s + 1; c < 16; ++c) {
        if (Usable(bits, c)) return c;
      }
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

TapResult TapCell(int x, int y, int n, int s, const CellRects& cells, bool rotated, uint32_t bits, int* tap_return) {
  TapResult result;
  if (*tap_return == n || *tap_return == n + 1 || *tap_return == n + 2) {
    result.selectEntry = *tap_return;
    *tap_return = -1;
    result.handled = true;
    return result;
  }
  const Rect* grid = nullptr;
  int count = 0;
  if (s == n + 2) {
    grid = cells.grid4.data();
    count = 16;
  } else if (s == n + 1) {
    grid = cells.grid3.data();
    count = 9;
  } else if (s == n) {
    grid = cells.grid2.data();
    count = 4;
  } else {
    return result;
  }
  int position = -1;
  for (int p = 0; p < count; ++p) {
    if (Contains(grid[p], x, y)) {
      position = p;
      break;
    }
  }
  if (position < 0) return result;
  const int channel = rotated ? RotatedChannelAt(count, position) : position;
  if (channel >= n || !Usable(bits, channel)) {
    result.handled = count == 4;
    return result;
  }
  *tap_return = s;
  result.selectEntry = channel;
  result.handled = true;
  return result;
}

bool ActionKey::Up(uint32_t now) {
  if (m_downTick == 0) return false;
  const bool toggles = now != 0 && now - m_downTick <= kTogglePressMs;
  if (toggles) m_downTick = 0;
  return toggles;
}

bool ActionKey::Tick(uint32_t now) {
  if (m_downTick == 0) return false;
  if (now != 0 && now - m_downTick >= kLongPressMs) {
    m_downTick = 0;
    return true;
  }
  return false;
}

int ToggleView(int n, int s, int sub_picture, int* key_return) {
  if (*key_return == n + 2 || *key_return == n + 1 || *key_return == n) {
    const int entry = *key_return;
    *key_return = -1;
    return entry;
  }
  if (*key_return == -1 && s >= n) {
    *key_return = s;
    return sub_picture;
  }
  return -1;
}

}  // namespace liveview
