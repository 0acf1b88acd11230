// Text in fontconfig's stand-in for Arial: placement by alignment, colour, clipping,
// turned text, advance sums; and a look at the overlays as the live view composes them.
#include "platform/window/text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/window/painter.h"
#include "platform/window/stretch.h"
#include "tests/window/pixels.h"

namespace {

using platform::Bitmap;
using platform::Canvas;
using platform::Font;
using platform::FontDescription;
using platform::Rect;
using platform::Rgb;
using platform::TextAlign;
using tavix_test::InkBox;
using tavix_test::PixelAt;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr int kUpright = 0;
constexpr int kTopToBottom = 2700;

std::unique_ptr<Font> MakeFont(int height, int escapement = kUpright) {
  return Font::Create(FontDescription{"Arial", height, escapement});
}

bool Contains(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Every inked pixel is a shade of `colour` over black, and some come close to the colour
// itself (small antialiased text may have no pixel that a stem covers fully).
void ExpectOnlyShadesOf(const Canvas& canvas, Rgb colour) {
  int strongest = 0;
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const Rgb p = PixelAt(canvas, x, y);
      if (colour.red == 0) {
        EXPECT_EQ(p.red, 0) << x << "," << y;
      }
      if (colour.green == 0) {
        EXPECT_EQ(p.green, 0) << x << "," << y;
      }
      if (colour.blue == 0) {
        EXPECT_EQ(p.blue, 0) << x << "," << y;
      }
      strongest = std::max({strongest, int{p.red}, int{p.green}, int{p.blue}});
    }
  EXPECT_GE(strongest, 200);
}

TEST(FontTest, ArialComesFromAnInstalledFontWithArialsMetrics) {
  auto font = MakeFont(24);
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(font->Family(), "Liberation Sans");
  EXPECT_EQ(font->CellHeight(), 24);
  EXPECT_GT(font->Ascent(), 16);
  EXPECT_LT(font->Ascent(), 24);
}

TEST(FontTest, PositiveHeightIsTheCellNotTheEm) {
  // Arial's capitals are 0.716 em high and its cell is 1.117 em, so in a 48-pixel cell a
  // capital H is about 31 pixels high (it would be 34 if 48 were the em).
  auto font = MakeFont(48);
  ASSERT_NE(font, nullptr);
  Bitmap bitmap;
  bitmap.Resize(100, 60);
  platform::DrawText(platform::CanvasOf(bitmap), *font, "H", {0, 0, 100, 60}, TextAlign::kLeftTop,
                     kRed);
  const Rect ink = InkBox(platform::CanvasOf(bitmap), kBlack);
  EXPECT_GE(ink.Height(), 29);
  EXPECT_LE(ink.Height(), 32);
  // The capital stands on the baseline, the ascent below the top of the cell.
  EXPECT_NEAR(ink.bottom, font->Ascent(), 1);
}

TEST(FontTest, AnUnknownFaceFallsBackToTheSansFont) {
  auto font = Font::Create(FontDescription{"No Such Face Anywhere", 12, 0});
  ASSERT_NE(font, nullptr);
  EXPECT_GT(platform::TextAdvance(*font, "Camera"), 0);
}

TEST(FontTest, HeightsBeyondReasonAreRefused) {
  EXPECT_EQ(MakeFont(5000), nullptr);
  EXPECT_EQ(MakeFont(-5000), nullptr);
  EXPECT_NE(MakeFont(-16), nullptr);
}

TEST(TextAdvanceTest, SumGrowsWithTheTextAndWithTheFont) {
  auto small = MakeFont(12);
  auto large = MakeFont(24);
  auto turned = MakeFont(24, kTopToBottom);
  ASSERT_TRUE(small && large && turned);
  EXPECT_EQ(platform::TextAdvance(*large, ""), 0);
  const std::string name = "Camera 16";
  int previous = 0;
  for (size_t n = 1; n <= name.size(); ++n) {
    const int s = platform::TextAdvance(*large, name.substr(0, n));
    EXPECT_GT(s, previous) << n;
    previous = s;
  }
  EXPECT_LT(platform::TextAdvance(*small, name), platform::TextAdvance(*large, name));
  EXPECT_EQ(platform::TextAdvance(*turned, name), platform::TextAdvance(*large, name));
  // Arial's widths: "i" is narrow, "W" is wide.
  EXPECT_LT(platform::TextAdvance(*large, "iiii"), platform::TextAdvance(*large, "WWWW"));
  // Malformed UTF-8 still measures (as replacement characters).
  EXPECT_GT(platform::TextAdvance(*large, "\xff\xc3"), 0);
}

struct PlaceCase {
  const char* name;
  TextAlign align;
  Rect rect;
};

TEST(DrawTextTest, PlacesTheLineInTheRectangleByAlignment) {
  auto font = MakeFont(24);
  ASSERT_NE(font, nullptr);
  const std::string text = "Cam 1";
  const int s = platform::TextAdvance(*font, text);
  // The line's ink drawn with room all round: every placement below must show all of it.
  Bitmap free;
  free.Resize(200, 80);
  platform::DrawText(platform::CanvasOf(free), *font, text, {40, 20, 200, 80}, TextAlign::kLeftTop,
                     kRed);
  const Rect whole = InkBox(platform::CanvasOf(free), kBlack);
  const PlaceCase cases[] = {
      {"left top", TextAlign::kLeftTop, {10, 8, 190, 70}},
      {"right top", TextAlign::kRightTop, {10, 8, 190, 70}},
      {"centred", TextAlign::kCentre, {10, 8, 190, 70}},
  };
  for (const PlaceCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bitmap bitmap;
    bitmap.Resize(200, 80);
    const Canvas canvas = platform::CanvasOf(bitmap);
    platform::DrawText(canvas, *font, text, c.rect, c.align, kRed);
    const Rect ink = InkBox(canvas, kBlack);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_TRUE(Contains(c.rect, ink));
    ExpectOnlyShadesOf(canvas, kRed);
    EXPECT_EQ(ink.Width(), whole.Width());
    EXPECT_EQ(ink.Height(), whole.Height());
    EXPECT_LE(ink.Width(), s);
    EXPECT_LE(ink.Height(), font->CellHeight());
    const int midX = (ink.left + ink.right) / 2;
    const int midY = (ink.top + ink.bottom) / 2;
    const int rectMidX = (c.rect.left + c.rect.right) / 2;
    const int rectMidY = (c.rect.top + c.rect.bottom) / 2;
    switch (c.align) {
      case TextAlign::kLeftTop:
        EXPECT_LE(ink.left - c.rect.left, 3);
        EXPECT_LE(ink.top - c.rect.top, 8);
        break;
      case TextAlign::kRightTop:
        EXPECT_LE(c.rect.right - ink.right, 3);
        EXPECT_LE(ink.top - c.rect.top, 8);
        break;
      case TextAlign::kCentre:
        EXPECT_LE(std::abs(midX - rectMidX), 3);
        EXPECT_LE(std::abs(midY - rectMidY), 3);
        break;
    }
  }
}

TEST(DrawTextTest, AtTheBitmapTopTheTextIsInTheLastMemoryRows) {
  auto font = MakeFont(12);
  ASSERT_NE(font, nullptr);
  Bitmap bitmap;
  bitmap.Resize(176, 144);
  platform::DrawText(platform::CanvasOf(bitmap), *font, "Camera 01", {0, 0, 176, 144},
                     TextAlign::kLeftTop, kBlue);
  int lowestInkedMemoryRow = bitmap.height;
  for (int m = 0; m < bitmap.height; ++m)
    for (int x = 0; x < bitmap.width; ++x)
      if (bitmap.Row(m)[x * 3] != 0) lowestInkedMemoryRow = std::min(lowestInkedMemoryRow, m);
  EXPECT_GE(lowestInkedMemoryRow, bitmap.height - font->CellHeight());
  EXPECT_LT(lowestInkedMemoryRow, bitmap.height);
  ExpectOnlyShadesOf(platform::CanvasOf(bitmap), kBlue);
}

TEST(DrawTextTest, NothingIsDrawnOutsideTheRectangle) {
  auto font = MakeFont(24);
  ASSERT_NE(font, nullptr);
  Bitmap bitmap;
  bitmap.Resize(120, 60);
  const Canvas canvas = platform::CanvasOf(bitmap);
  const Rect rect{30, 20, 70, 32};  // narrower and lower than the line
  platform::DrawText(canvas, *font, "Connecting.........", rect, TextAlign::kCentre, kRed);
  const Rect ink = InkBox(canvas, kBlack);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_TRUE(Contains(rect, ink));
  // Text wholly outside the canvas, or in an empty rectangle, draws nothing.
  Bitmap untouched;
  untouched.Resize(40, 40);
  const Canvas other = platform::CanvasOf(untouched);
  platform::DrawText(other, *font, "Cam", {50, 0, 200, 40}, TextAlign::kLeftTop, kRed);
  platform::DrawText(other, *font, "Cam", {0, 0, 0, 40}, TextAlign::kLeftTop, kRed);
  platform::DrawText(other, *font, "Cam", {-300, -300, -100, -100}, TextAlign::kLeftTop, kRed);
  EXPECT_TRUE(InkBox(other, kBlack).IsEmpty());
}

TEST(DrawTextTest, TextCutByTheCanvasEdgeKeepsItsPixelsInPlace) {
  auto font = MakeFont(24);
  ASSERT_NE(font, nullptr);
  Bitmap whole;
  whole.Resize(160, 40);
  platform::DrawText(platform::CanvasOf(whole), *font, "Cam 1", {0, 0, 160, 40},
                     TextAlign::kLeftTop, kRed);
  // The same line started 13 pixels left of and 5 above the canvas: what is left of it is
  // the whole line's pixels, moved.
  Bitmap cut;
  cut.Resize(160, 40);
  platform::DrawText(platform::CanvasOf(cut), *font, "Cam 1", {-13, -5, 147, 35},
                     TextAlign::kLeftTop, kRed);
  const Canvas a = platform::CanvasOf(whole);
  const Canvas b = platform::CanvasOf(cut);
  int inked = 0;
  for (int y = 0; y < 35; ++y)
    for (int x = 0; x < 147; ++x) {
      const Rgb expected = PixelAt(a, x + 13, y + 5);
      const Rgb got = PixelAt(b, x, y);
      ASSERT_EQ(got.red, expected.red) << x << "," << y;
      inked += got.red != 0;
    }
  EXPECT_GT(inked, 20);
}

TEST(DrawTextTest, TurnedNameSitsInTheTopRightCornerAndIsTallerThanWide) {
  // As the live view puts a camera name on a turned picture: right-aligned in a rectangle
  // widened by the name's advance, so that the turned cell ends at the right edge.
  auto font = MakeFont(24, kTopToBottom);
  ASSERT_NE(font, nullptr);
  const std::string name = "Camera 03";
  Bitmap bitmap;
  bitmap.Resize(352, 288);
  const Canvas canvas = platform::CanvasOf(bitmap);
  const int s = platform::TextAdvance(*font, name);
  platform::DrawText(canvas, *font, name, {0, 0, bitmap.width + s, bitmap.height},
                     TextAlign::kRightTop, kRed);
  const Rect ink = InkBox(canvas, kBlack);
  ASSERT_FALSE(ink.IsEmpty());
  EXPECT_GT(ink.Height(), 3 * ink.Width());
  EXPECT_LE(ink.Width(), font->CellHeight());
  EXPECT_LE(ink.Height(), s);
  EXPECT_GE(ink.left, bitmap.width - font->CellHeight());
  EXPECT_LE(ink.top, 3);
  ExpectOnlyShadesOf(canvas, kRed);
}

// How far the ink of an "L" reaches along the edges of its box, as shares of the box:
// the stem spans the box on one side, the foot on another. Tells which way text is turned.
struct EdgeReach {
  double top, bottom, left, right;
};

EdgeReach ReachOf(const Canvas& canvas, const Rect& box) {
  auto inked = [&](int x, int y) { return PixelAt(canvas, x, y).red > 64; };
  auto rowShare = [&](int y0, int y1) {
    int n = 0;
    for (int x = box.left; x < box.right; ++x)
      for (int y = y0; y < y1; ++y)
        if (inked(x, y)) {
          ++n;
          break;
        }
    return double(n) / box.Width();
  };
  auto columnShare = [&](int x0, int x1) {
    int n = 0;
    for (int y = box.top; y < box.bottom; ++y)
      for (int x = x0; x < x1; ++x)
        if (inked(x, y)) {
          ++n;
          break;
        }
    return double(n) / box.Height();
  };
  return {rowShare(box.top, box.top + 3), rowShare(box.bottom - 3, box.bottom),
          columnShare(box.left, box.left + 3), columnShare(box.right - 3, box.right)};
}

TEST(DrawTextTest, TurnedTextReadsFromTopToBottom) {
  // Upright "L": stem on the left, foot at the bottom. Turned a quarter clockwise (2700) so
  // that it reads downwards, the stem lies along the top and the foot along the left.
  struct Case {
    int escapement;
    bool barTop, barBottom, barLeft, barRight;
  } const cases[] = {
      {kUpright, false, true, true, false},
      {kTopToBottom, true, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.escapement);
    auto font = MakeFont(48, c.escapement);
    ASSERT_NE(font, nullptr);
    Bitmap bitmap;
    bitmap.Resize(120, 120);
    const Canvas canvas = platform::CanvasOf(bitmap);
    platform::DrawText(canvas, *font, "L", {0, 0, 120, 120}, TextAlign::kCentre, kRed);
    const Rect ink = InkBox(canvas, kBlack);
    ASSERT_FALSE(ink.IsEmpty());
    const EdgeReach reach = ReachOf(canvas, ink);
    // A bar spans nearly its whole side; elsewhere the edge meets only a stroke's end.
    auto expectReach = [](double reach, bool bar) {
      if (bar)
        EXPECT_GE(reach, 0.85);
      else
        EXPECT_LE(reach, 0.5);
    };
    expectReach(reach.top, c.barTop);
    expectReach(reach.bottom, c.barBottom);
    expectReach(reach.left, c.barLeft);
    expectReach(reach.right, c.barRight);
  }
}

// With TAVIX_DUMP_DIR set, writes the overlays as the live view composes them (a picture
// with an upright and a turned name and a split-view frame, stretched into a window with a
// centred notice) as PPM files there, for a person to look at.
TEST(DrawTextTest, ComposedOverlaysCanBeWrittenOut) {
  auto upright = MakeFont(24);
  auto turned = MakeFont(24, kTopToBottom);
  auto small = MakeFont(12);
  ASSERT_TRUE(upright && turned && small);
  Bitmap picture;
  picture.Resize(352, 288);
  const Canvas canvas = platform::CanvasOf(picture);
  platform::FillRect(canvas, {0, 0, 352, 288}, Rgb{200, 200, 190});
  platform::FillRect(canvas, {0, 144, 352, 288}, Rgb{60, 90, 60});
  platform::DrawText(canvas, *upright, "Camera 01 Entrance", {0, 0, 352, 288}, TextAlign::kLeftTop,
                     kBlue);
  const std::string name = "Camera 02";
  const int s = platform::TextAdvance(*turned, name);
  platform::DrawText(canvas, *turned, name, {0, 0, 352 + s, 288}, TextAlign::kRightTop, kRed);
  platform::FrameRect(canvas, {176, 144, 352, 288}, 2, kRed);
  platform::DrawText(canvas, *small, "small 12px text: 0123456789", {0, 0, 352, 288},
                     TextAlign::kCentre, Rgb{0, 0, 0});

  platform::ScreenImage screen;
  screen.Resize({480, 400});
  platform::FillRect(platform::CanvasOf(screen), {0, 0, 480, 400}, Rgb{0, 0, 0});
  ASSERT_TRUE(platform::StretchToScreen(screen, picture, 10, 20, 460, 376));
  platform::DrawText(platform::CanvasOf(screen), *upright, "\\SnapShot\\20070131235959042.jpg",
                     {0, 0, 480, 400}, TextAlign::kCentre, Rgb{255, 255, 0});
  EXPECT_EQ(screen.lastStretch, (Rect{10, 20, 470, 396}));

  const char* dir = std::getenv("TAVIX_DUMP_DIR");
  if (!dir) return;
  EXPECT_TRUE(tavix_test::WritePpm(std::string(dir) + "/overlay_picture.ppm", canvas));
  EXPECT_TRUE(
      tavix_test::WritePpm(std::string(dir) + "/overlay_screen.ppm", platform::CanvasOf(screen)));
}

}  // namespace
