// Moving about the live view without widgets: the highlight keys of a split view, taps on its
// cells, and the action key's short press and long press.
#pragma once

#include <cstdint>

#include "live/split_views.h"
#include "liveview/presentation/geometry.h"

namespace liveview {

enum class Direction { kUp, kDown, kLeft, kRight };

// The selected sub-picture after a direction key in a split view of `cells` cells (4, 9 or
// 16), given the active-channel bits. A negative selection counts as 0; with no usable channel
// the selection stays.
int MoveHighlight(int cells, int sub_picture, uint32_t active_bits, Direction direction);

// The outcome of a tap on the picture at client point (x, y).
struct TapResult {
  bool handled = false;  // TapCell's 1: the tap opened a cell or went back to the split view
  int selectEntry = -1;  // the camera box entry to select and apply, -1 none
};

// TapCell: with the box's split views (N cameras first) and its selection S, the split view's
// cells (client coordinates of the last paint), the rotation and the active channels.
// `tap_return` is the split-view entry to go back to (-1 none); it is updated.
TapResult TapCell(int x, int y, const live::SplitViews& views, int selection,
                  const CellRects& cells, bool rotated, uint32_t active_bits, int* tap_return);

// The action key: a press released within 1000 ms toggles between a split view and its
// selected channel; a press held for 2000 ms is the long press camera control uses.
class ActionKey {
 public:
  static constexpr uint32_t kTogglePressMs = 1000;
  static constexpr uint32_t kLongPressMs = 2000;
  static constexpr int32_t kLongPressMask = 64;

  void Down(uint32_t now) { m_downTick = now; }
  // Any other key: forgets the press.
  void OtherKey() { m_downTick = 0; }
  // The action key's release. True when it toggles the view.
  bool Up(uint32_t now);
  // Each timer message while the key is held. True when it became a long press.
  bool Tick(uint32_t now);
  bool Held() const { return m_downTick != 0; }

 private:
  uint32_t m_downTick = 0;
};

// What a toggle of the action key does: back to the split view `key_return` names, or from a
// split view into its selected channel. Returns the box entry to select, -1 for none;
// `key_return` is updated.
int ToggleView(const live::SplitViews& views, int selection, int sub_picture, int* key_return);

}  // namespace liveview
