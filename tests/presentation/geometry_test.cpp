// Picture placement, split-view cells and the highlight frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "liveview/presentation/connecting_text.h"
#include "liveview/presentation/geometry.h"

namespace {

using liveview::Placement;

struct PlacementCase {
  const char* name;
  int bmW, bmH;
  int cw, ch, barHeight, boxHeight;
  bool fullScreen;
  Placement expected;
};

// Pictures are fitted at their own aspect ratio into the client area less the bars at the
// top and (out of full screen) the camera box row at the bottom, centred. The side that does
// not fill is rounded down, so the picture never gets wider than its ratio allows.
TEST(DestinationRect, FitsEveryPictureKeepingItsAspect) {
  const PlacementCase cases[] = {
      // A 480 x 640 window, 30-pixel bars, a 40-pixel bottom row: the area is 480 x 570 at y 30.
      {"176x144 camera fills the width", 176, 144, 480, 640, 30, 40, false, {0, 119, 480, 392}},
      {"320x240 fills the width", 320, 240, 480, 640, 30, 40, false, {0, 135, 480, 360}},
      {"352x288 split view fills the width", 352, 288, 480, 640, 30, 40, false, {0, 119, 480, 392}},
      {"352x240 fills the width", 352, 240, 480, 640, 30, 40, false, {0, 151, 480, 327}},
      // 144/176 is narrower than 480/570: the height fills, 570 * 144 / 176 = 466.4.
      {"rotated 144x176 fills the height", 144, 176, 480, 640, 30, 40, false, {7, 30, 466, 570}},
      // Full screen: the bottom row is gone, the bars stay over the top.
      {"full screen ignores the bottom row", 176, 144, 480, 640, 30, 40, true, {0, 139, 480, 392}},
      // 1280 x 800 less 30 of bars: 770 * 176 / 144 = 941.1, 770 * 320 / 240 = 1026.7.
      {"full screen 176x144", 176, 144, 1280, 800, 30, 40, true, {169, 30, 941, 770}},
      {"full screen 320x240", 320, 240, 1280, 800, 30, 40, true, {127, 30, 1026, 770}},
      {"full screen rotated 144x176", 144, 176, 1280, 800, 30, 40, true, {325, 30, 630, 770}},
      {"full screen without bars", 176, 144, 1280, 800, 0, 40, true, {151, 0, 977, 800}},
      // An odd window: 236 * 176 / 144 = 288.4; the odd margin pixel goes right.
      {"odd window fills the height", 176, 144, 333, 257, 0, 21, false, {22, 0, 288, 236}},
      {"odd margin goes to the bottom", 176, 144, 176, 150, 0, 1, false, {0, 2, 176, 144}},
      {"equal ratios fill both sides", 352, 288, 704, 616, 0, 40, false, {0, 0, 704, 576}},
      {"a sliver keeps at least one pixel", 4096, 1, 100, 100, 0, 0, false, {0, 49, 100, 1}},
      {"a one-pixel area", 176, 144, 5, 5, 0, 4, false, {2, 0, 1, 1}},
      {"bars and row leave nothing", 176, 144, 480, 60, 30, 40, false, {0, 0, 0, 0}},
      {"no picture", 0, 144, 480, 640, 30, 40, false, {0, 0, 0, 0}},
      {"no window", 176, 144, 0, 0, 0, 0, true, {0, 0, 0, 0}},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Placement p =
        liveview::DestinationRect(c.bmW, c.bmH, c.cw, c.ch, c.barHeight, c.boxHeight, c.fullScreen);
    EXPECT_EQ(p, c.expected);
    if (p.w == 0) continue;
    // Whatever the sizes: inside the area, one side filled, the ratio kept to within the
    // rounding of the other side.
    const liveview::Rect area =
        liveview::PictureArea(c.cw, c.ch, c.barHeight, c.boxHeight, c.fullScreen);
    EXPECT_GE(p.x, area.left);
    EXPECT_GE(p.y, area.top);
    EXPECT_LE(p.x + p.w, area.right);
    EXPECT_LE(p.y + p.h, area.bottom);
    EXPECT_TRUE(p.w == area.Width() || p.h == area.Height());
    const int64_t cross = int64_t{p.w} * c.bmH - int64_t{p.h} * c.bmW;
    EXPECT_LT(cross < 0 ? -cross : cross, std::max(c.bmW, c.bmH));
  }
}

TEST(MarginStrips, CoverEverythingOutsideThePicture) {
  const liveview::Rect client{0, 0, 40, 30};
  struct Case {
    const char* name;
    Placement place;
  } cases[] = {
      {"centred", {5, 4, 20, 10}},
      {"touching the left and top", {0, 0, 40, 12}},
      {"partly outside", {-5, 20, 30, 30}},
      {"wholly outside", {50, 50, 10, 10}},
      {"empty", {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto strips = liveview::MarginStrips(client, c.place);
    // Every pixel of the client lies in exactly one of: the picture, one strip.
    for (int y = 0; y < client.bottom; ++y)
      for (int x = 0; x < client.right; ++x) {
        const bool picture = c.place.w > 0 && x >= c.place.x && x < c.place.x + c.place.w &&
                             y >= c.place.y && y < c.place.y + c.place.h;
        int covered = picture ? 1 : 0;
        for (const liveview::Rect& s : strips) covered += liveview::Contains(s, x, y) ? 1 : 0;
        ASSERT_EQ(covered, 1) << x << "," << y;
      }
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
