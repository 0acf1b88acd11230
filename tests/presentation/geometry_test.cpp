// Picture placement, split-view cells and the highlight frame.
#include <gtest/gtest.h>

#include "liveview/presentation/connecting_text.h"
#include "liveview/presentation/geometry.h"

namespace {

using liveview::Placement;

struct PlacementCase {
  const char* name;
  int bmW, bmH;
  bool rotated, fullScreen;
  Placement expected;
};

TEST(DestinationRect, EveryRule) {
  // A 480 x 640 client area whose bottom 40 pixels hold the camera box row.
  const int cw = 480, ch = 640, bh = 40;
  const PlacementCase cases[] = {
      {"176 wide is drawn unscaled, centred above the box",
       176,
       144,
       false,
       false,
       {152, 228, 176, 144}},
      {"352 wide fills the width less 10 on each side",
       352,
       288,
       false,
       false,
       {10, 132, 460, 376}},
      // 320/460 = 0.696 > 240/580 = 0.414: fit by width.
      {"320 wide fits by width", 320, 240, false, false, {10, 127, 460, 345}},
      // Rotated 144 x 176: 144/460 = 0.313 is above 176/580 = 0.303, so by width.
      {"rotated fits by width", 144, 176, true, false, {10, 19, 460, 562}},
      {"rotated 240 x 320 fits by height", 240, 320, true, false, {22, 10, 435, 580}},
      {"full screen fills the client area", 176, 144, false, true, {0, 0, 480, 640}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(liveview::DestinationRect(c.bmW, c.bmH, cw, ch, bh, c.rotated, c.fullScreen),
              c.expected);
  }
}

TEST(CellRects, ClientAndBitmapGrids) {
  liveview::CellRects client = liveview::ClientCellRects({10, 20, 400, 300});
  EXPECT_EQ(client.grid4[5], (liveview::Rect{110, 95, 210, 170}));
  EXPECT_EQ(client.grid3[8], (liveview::Rect{276, 220, 409, 320}));
  EXPECT_EQ(client.grid2[1], (liveview::Rect{210, 20, 410, 170}));
  liveview::CellRects bitmap = liveview::BitmapCellRects(352, 288);
  EXPECT_EQ(bitmap.grid3[4], (liveview::Rect{117, 96, 234, 192}));
  EXPECT_EQ(bitmap.grid4[15], (liveview::Rect{264, 216, 352, 288}));
}

struct HighlightCase {
  const char* name;
  int cells, subPicture;
  bool rotated;
  int position;
};

TEST(HighlightPosition, SelectionsAndRotation) {
  const HighlightCase cases[] = {
      {"single camera: no frame", 0, 0, false, -1},
      {"2x2, sub-picture 0", 4, 0, false, 0},
      {"2x2, unset goes round the last cell", 4, -1, false, 3},
      {"3x3, unset", 9, -1, false, 8},
      {"16, unset", 16, -1, false, 15},
      {"2x2, out of range falls back to 0", 4, 7, false, 0},
      {"rotated 2x2: channel 0 sits top right", 4, 0, true, 1},
      {"rotated 3x3: channel 8 at position 6", 9, 8, true, 6},
      {"rotated 4x4: channel 3 at position 15", 16, 3, true, 15},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(liveview::HighlightPosition(c.cells, c.subPicture, c.rotated), c.position);
  }
  auto strips = liveview::FrameStrips({10, 20, 50, 60});
  EXPECT_EQ(strips[0], (liveview::Rect{10, 20, 50, 22}));
  EXPECT_EQ(strips[1], (liveview::Rect{10, 58, 50, 60}));
  EXPECT_EQ(strips[2], (liveview::Rect{10, 20, 12, 60}));
  EXPECT_EQ(strips[3], (liveview::Rect{48, 20, 50, 60}));
}

TEST(ConnectingText, CyclesOneToNineDotsThenNone) {
  EXPECT_EQ(liveview::ConnectingText(1), "Connecting.              ");
  EXPECT_EQ(liveview::ConnectingText(9), "Connecting.........      ");
  EXPECT_EQ(liveview::ConnectingText(10), "Connecting               ");
  EXPECT_EQ(liveview::ConnectingText(11), liveview::ConnectingText(1));
  for (uint32_t i = 0; i < 30; ++i) EXPECT_EQ(liveview::ConnectingText(i).size(), 25u);
}

}  // namespace
