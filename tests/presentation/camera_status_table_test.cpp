// The camera status table: the words of the state bytes, which camera goes in which row and
// column, and what of the window its drawing touches.
#include <gtest/gtest.h>

#include "liveview/presentation/camera_status_table.h"
#include "platform/window/painter.h"

namespace {

using liveview::CameraStates;

// Checks the status table in stages: state bytes become padded words, the words become numbered
// entries in eight rows of two, and the rows get rectangles from the client area. The last test
// draws such a layout into a bitmap and counts lit pixels, so it covers the drawing without fixing
// the exact glyphs. The layout tests need no canvas or font, as they compare text and coordinates
// directly.
TEST(CameraStatusTable, StateWordsAreTenCharactersAndAnUnknownStateShowsItsNumber) {
  const struct {
    uint8_t state;
    const char* word;
  } cases[] = {
      {0, "Normal    "}, {1, "Inactive  "}, {2, "Lost      "},
      {3, "Recording "}, {7, "7         "}, {255, "255       "},
  };
  for (const auto& c : cases) {
    // Converted to int so that the trace prints a number, not a character.
    SCOPED_TRACE(int{c.state});
    EXPECT_EQ(liveview::CameraStateWord(c.state), c.word);
  }
}

// The index into the states is 0-based while the shown number is 1-based: index 14 becomes camera
// 15, in row 14 / 2 = 7, on the left.
TEST(CameraStatusTable, OddCamerasStandLeftAndEvenCamerasRightRowByRow) {
  // Zeroed, so cameras left unset, such as 5 and 6, read as Normal.
  CameraStates states{};
  states[0] = 3;
  states[1] = 0;
  states[2] = 2;
  states[3] = 1;
  states[14] = 7;
  states[15] = 2;
  const liveview::CameraStatusLayout layout =
      liveview::LayOutCameraStatus({0, 0, 480, 640}, states);
  const struct {
    int row;
    const char* left;
    const char* right;
  } cases[] = {
      {0, "01 Recording ", "02 Normal    "},
      {1, "03 Lost      ", "04 Inactive  "},
      {2, "05 Normal    ", "06 Normal    "},
      {7, "15 7         ", "16 Lost      "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(layout.rows[c.row][0].text, c.left);
    EXPECT_EQ(layout.rows[c.row][1].text, c.right);
  }
}

TEST(CameraStatusTable, TitleAndRowsTakeTenthsOfTheClientHeight) {
  // 645 high: a tenth is 64, truncated.
  const liveview::CameraStatusLayout layout =
      liveview::LayOutCameraStatus({0, 0, 481, 645}, CameraStates{});
  EXPECT_EQ(layout.rowHeight, 64);
  EXPECT_EQ(layout.title, (platform::Rect{0, 0, 481, 64}));
  EXPECT_EQ(layout.rows[0][0].rect, (platform::Rect{0, 64, 481, 128}));
  // The right entry starts at half the width, 481 / 2 truncated to 240, while the left entry's
  // rectangle spans the full width and overlaps it.
  EXPECT_EQ(layout.rows[0][1].rect, (platform::Rect{240, 64, 481, 128}));
  EXPECT_EQ(layout.rows[7][0].rect, (platform::Rect{0, 512, 481, 576}));
  EXPECT_EQ(layout.rows[7][1].rect, (platform::Rect{240, 512, 481, 576}));

  // Below the function bars: the same tenths of what is left, from its top.
  const liveview::CameraStatusLayout below =
      liveview::LayOutCameraStatus({0, 30, 480, 640}, CameraStates{});
  // (640 - 30) / 10 = 61, so the title ends at 30 + 61 = 91 and the first row at 152.
  EXPECT_EQ(below.rowHeight, 61);
  EXPECT_EQ(below.title, (platform::Rect{0, 30, 480, 91}));
  EXPECT_EQ(below.rows[0][1].rect, (platform::Rect{240, 91, 480, 152}));
}

// The expected font is half the row height, held between 10 and 32: a row of 6 would give 3 and is
// raised to 10, one of 200 would give 100 and is cut to 32.
TEST(CameraStatusTable, FontGrowsWithTheRowWithinBounds) {
  const struct {
    int row;
    int font;
  } cases[] = {{6, 10}, {30, 15}, {64, 32}, {200, 32}};
  for (const auto& c : cases) EXPECT_EQ(liveview::CameraStatusFontHeight(c.row), c.font) << c.row;
}

// Pixels that are not black in the shown rectangle `r` of the canvas.
int Lit(const platform::Canvas& canvas, const platform::Rect& r) {
  int lit = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const uint8_t* p = canvas.At(x, y);
      // A pixel counts once, however many of its three colour bytes are set.
      lit += (p[0] | p[1] | p[2]) != 0;
    }
  return lit;
}

TEST(CameraStatusTable, DrawingWritesTheTitleAndEveryEntryAndNothingBelowTheRows) {
  platform::Bitmap bitmap;
  bitmap.Resize(480, 640);
  const platform::Canvas canvas = platform::CanvasOf(bitmap);
  const liveview::CameraStatusLayout layout =
      liveview::LayOutCameraStatus(canvas.Bounds(), CameraStates{});
  auto font = platform::Font::Create({"Arial", liveview::CameraStatusFontHeight(40), 0});
  ASSERT_TRUE(font);
  liveview::DrawCameraStatus(canvas, *font, layout);
  EXPECT_GT(Lit(canvas, layout.title), 0) << "the title";
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const platform::Rect left = layout.rows[i][0].rect;
    const platform::Rect right = layout.rows[i][1].rect;
    // Stops where the right entry begins; over the full left rectangle, the right entry's text
    // alone could satisfy the check.
    EXPECT_GT(Lit(canvas, {left.left, left.top, right.left, left.bottom}), 0) << "left entry";
    EXPECT_GT(Lit(canvas, right), 0) << "right entry";
  }
  // The title and eight rows fill nine tenths of 64 pixels, so the strip from 576 to 640 must stay
  // black.
  EXPECT_EQ(Lit(canvas, {0, 9 * 64, 480, 640}), 0) << "below the last row";
}

}  // namespace
