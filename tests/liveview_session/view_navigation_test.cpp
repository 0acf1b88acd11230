// Direction keys, taps on split-view cells and the action key.
#include <gtest/gtest.h>

#include "liveview/session/view_navigation.h"

namespace {

using liveview::Direction;

struct MoveCase {
  const char* name;
  int cells, from;
  uint32_t bits;
  Direction direction;
  int to;
};

TEST(MoveHighlight, AllFourDirections) {
  const MoveCase cases[] = {
      {"right to the next usable", 4, 0, 0b1010, Direction::kRight, 1},
      {"right wraps to the lowest", 4, 3, 0b0011, Direction::kRight, 0},
      {"left to the previous usable", 9, 5, 0b000100100, Direction::kLeft, 2},
      {"left wraps to the highest", 9, 0, 0b100000010, Direction::kLeft, 8},
      {"down walks the columns of 2x2", 4, 0, 0b1111, Direction::kDown, 2},
      {"down from the last place wraps", 4, 3, 0b1111, Direction::kDown, 0},
      {"down in 3x3 skips unusable", 9, 0, 0b001000001, Direction::kDown, 6},
      {"up in 4x4 goes back a place", 16, 4, 0xFFFF, Direction::kUp, 0},
      {"up from the first place wraps to the last usable", 16, 0, 0xFFFF, Direction::kUp, 15},
      {"negative selection counts as 0", 4, -1, 0b0110, Direction::kRight, 1},
      {"no usable channel: stays", 16, 5, 0, Direction::kDown, 5},
      {"no usable channel left: stays", 4, 2, 0, Direction::kLeft, 2},
  };
  for (const MoveCase& c : cases) {
    EXPECT_EQ(liveview::MoveHighlight(c.cells, c.from, c.bits, c.direction), c.to) << c.name;
  }
}

TEST(TapCell, OpensUsableCellsAndReturns) {
  const int n = 4;
  const live::SplitViews views{n, 7};  // entries 4, 5, 6: the 2x2, 3x3 and 4x4 views
  liveview::CellRects cells = liveview::ClientCellRects({0, 0, 400, 400});
  int tapReturn = -1;
  // A usable cell of the 2x2 view (entry N) opens its camera.
  liveview::TapResult r = liveview::TapCell(250, 50, views, n, cells, false, 0b1111, &tapReturn);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.selectEntry, 1);
  EXPECT_EQ(tapReturn, n);
  // The next tap returns to the split view.
  r = liveview::TapCell(10, 10, views, 1, cells, false, 0b1111, &tapReturn);
  EXPECT_EQ(r.selectEntry, n);
  EXPECT_EQ(tapReturn, -1);
  // Rotated: the top-right cell of 2x2 shows channel 0.
  r = liveview::TapCell(250, 50, views, n, cells, true, 0b1111, &tapReturn);
  EXPECT_EQ(r.selectEntry, 0);
  tapReturn = -1;
  // Unusable cells: 0 for 3x3 and 4x4 (full screen stays), 1 for 2x2.
  EXPECT_FALSE(liveview::TapCell(10, 10, views, n + 1, cells, false, 0, &tapReturn).handled);
  EXPECT_FALSE(liveview::TapCell(10, 10, views, n + 2, cells, false, 0, &tapReturn).handled);
  EXPECT_TRUE(liveview::TapCell(10, 10, views, n, cells, false, 0, &tapReturn).handled);
  // A channel beyond the cameras is not usable either.
  EXPECT_FALSE(liveview::TapCell(10, 300, views, n + 1, cells, false, 0x1FF, &tapReturn).handled);
  // A single camera: no cell, 0.
  EXPECT_FALSE(liveview::TapCell(10, 10, views, 2, cells, false, 0xF, &tapReturn).handled);
}

// A recorder offering only "9 Channel" and "16 Channel" lists them at N and N + 1: the tap and
// the toggle go by the view an entry stands for, not by its distance from N.
TEST(TapCell, SplitViewsAreKnownByTheViewTheyStandFor) {
  const int n = 4;
  const live::SplitViews views{n, 6};
  liveview::CellRects cells = liveview::ClientCellRects({0, 0, 400, 400});
  int tapReturn = -1;
  // Entry N is the 3x3 view: (150, 50) is its top middle cell, channel 1 (a 2x2 grid: 0).
  liveview::TapResult r = liveview::TapCell(150, 50, views, n, cells, false, 0x1FF, &tapReturn);
  EXPECT_TRUE(r.handled);
  EXPECT_EQ(r.selectEntry, 1);
  EXPECT_EQ(tapReturn, n);
  // Entry N + 1 is the 4x4 view: (250, 50) is channel 2 (a 3x3 grid: 1); (50, 150) is channel
  // 4, not below N, so the tap keeps full screen (a 3x3 grid: channel 3, usable).
  tapReturn = -1;
  r = liveview::TapCell(250, 50, views, n + 1, cells, false, 0xFFFF, &tapReturn);
  EXPECT_EQ(r.selectEntry, 2);
  EXPECT_EQ(tapReturn, n + 1);
  r = liveview::TapCell(10, 10, views, 2, cells, false, 0xFFFF, &tapReturn);
  EXPECT_EQ(r.selectEntry, n + 1) << "back to the 4x4 view";
  EXPECT_FALSE(liveview::TapCell(50, 150, views, n + 1, cells, false, 0xFFFF, &tapReturn).handled);
  // N + 2 is no entry at all: nothing to return to, no cells.
  tapReturn = n + 2;
  EXPECT_FALSE(liveview::TapCell(10, 10, views, n + 2, cells, false, 0xFFFF, &tapReturn).handled);
  int keyReturn = -1;
  EXPECT_EQ(liveview::ToggleView(views, n + 1, 2, &keyReturn), 2);
  EXPECT_EQ(liveview::ToggleView(views, 2, 0, &keyReturn), n + 1);
  keyReturn = -1;
  EXPECT_EQ(liveview::ToggleView(views, n + 2, 2, &keyReturn), -1) << "not a split-view entry";
}

// A click means what it shows: the client point showing the middle of a split view's cell
// (where the highlight of that cell is drawn, in bitmap coordinates) opens that cell's
// channel, whatever the window, the picture's size, rotation and full screen; the letterbox
// margins open nothing.
TEST(TapCell, MapsThroughTheFittedPicture) {
  const int n = 16;
  const live::SplitViews views{n, 7};  // entries 16, 17, 18: the 2x2, 3x3 and 4x4 views
  struct Case {
    const char* name;
    int bmW, bmH, cw, ch, barHeight, boxHeight;
    bool rotated, fullScreen;
  } cases[] = {
      {"352x288 in the window", 352, 288, 480, 640, 30, 40, false, false},
      {"176x144 in the window", 176, 144, 480, 640, 30, 40, false, false},
      {"rotated 144x176 in the window", 144, 176, 480, 640, 30, 40, true, false},
      {"352x288 full screen", 352, 288, 1280, 800, 30, 40, false, true},
      {"rotated 144x176 full screen", 144, 176, 1280, 800, 30, 40, true, true},
      {"176x144 in an odd, small window", 176, 144, 211, 173, 25, 21, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const liveview::Placement place =
        liveview::DestinationRect(c.bmW, c.bmH, c.cw, c.ch, c.barHeight, c.boxHeight, c.fullScreen);
    ASSERT_GT(place.w, 0);
    const liveview::CellRects client = liveview::ClientCellRects(place);
    const liveview::CellRects bitmap = liveview::BitmapCellRects(c.bmW, c.bmH);
    for (int view = 0; view < 3; ++view) {
      const int cells = view == 0 ? 4 : view == 1 ? 9 : 16;
      const liveview::Rect* shown = view == 0   ? bitmap.grid2.data()
                                    : view == 1 ? bitmap.grid3.data()
                                                : bitmap.grid4.data();
      for (int position = 0; position < cells; ++position) {
        const int bx = (shown[position].left + shown[position].right) / 2;
        const int by = (shown[position].top + shown[position].bottom) / 2;
        const int x = place.x + bx * place.w / c.bmW;
        const int y = place.y + by * place.h / c.bmH;
        int tapReturn = -1;
        const liveview::TapResult r =
            liveview::TapCell(x, y, views, n + view, client, c.rotated, 0xFFFF, &tapReturn);
        EXPECT_TRUE(r.handled) << cells << " cells, position " << position;
        EXPECT_EQ(r.selectEntry, c.rotated ? liveview::RotatedChannelAt(cells, position) : position)
            << cells << " cells, position " << position;
      }
      // Beside the picture (the margin left or above it, whichever there is): no cell.
      const int mx = place.x > 0 ? place.x - 1 : place.x + place.w / 2;
      const int my = place.x > 0 ? place.y + place.h / 2 : place.y - 1;
      int tapReturn = -1;
      EXPECT_EQ(liveview::TapCell(mx, my, views, n + view, client, c.rotated, 0xFFFF, &tapReturn)
                    .selectEntry,
                -1);
    }
  }
}

TEST(ActionKey, ShortPressTogglesAndLongPressIsCameraControl) {
  liveview::ActionKey key;
  key.Down(10000);
  EXPECT_TRUE(key.Up(10999));
  key.Down(20000);
  EXPECT_FALSE(key.Up(21001)) << "held too long for a toggle";
  key.Down(30000);
  EXPECT_FALSE(key.Tick(31999));
  EXPECT_TRUE(key.Tick(32000));
  EXPECT_FALSE(key.Held());
  key.Down(40000);
  key.OtherKey();
  EXPECT_FALSE(key.Up(40100));

  const int n = 4;
  const live::SplitViews views{n, 7};
  int keyReturn = -1;
  EXPECT_EQ(liveview::ToggleView(views, n + 1, 3, &keyReturn), 3)
      << "from the 3x3 view into channel 3";
  EXPECT_EQ(keyReturn, n + 1);
  EXPECT_EQ(liveview::ToggleView(views, 3, 0, &keyReturn), n + 1) << "and back";
  EXPECT_EQ(keyReturn, -1);
  EXPECT_EQ(liveview::ToggleView(views, 2, 0, &keyReturn), -1) << "a single camera does not toggle";
}

}  // namespace
