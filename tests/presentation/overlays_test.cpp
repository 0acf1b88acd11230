// The overlays over the fitted picture: the camera name upright on its backing, inside the
// picture whatever its size and place, readable on dark and bright pictures; the highlight
// frame round the chosen cell, wider as the picture grows.
#include "liveview/presentation/overlays.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/window/painter.h"
#include "tests/window/pixels.h"

namespace {

using liveview::Placement;
using platform::Rect;
using platform::Rgb;

constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kRed{255, 0, 0};

struct Screen {
  platform::ScreenImage image;
  explicit Screen(Rgb picture, int w = 800, int h = 600) {
    image.Resize({w, h});
    platform::FillRect(Canvas(), Canvas().Bounds(), picture);
  }
  platform::Canvas Canvas() { return platform::CanvasOf(image); }
};

bool Inside(const Rect& outer, const Rect& inner) {
  return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// The box of the pixels that are nearly the text colour: the glyphs' solid parts.
Rect TextBox(const platform::Canvas& canvas, Rgb colour) {
  Rect box{canvas.width, canvas.height, 0, 0};
  for (int y = 0; y < canvas.height; ++y)
    for (int x = 0; x < canvas.width; ++x) {
      const Rgb p = tavix_test::PixelAt(canvas, x, y);
      if (std::abs(p.red - colour.red) + std::abs(p.green - colour.green) +
              std::abs(p.blue - colour.blue) <
          60) {
        box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
               std::max(box.bottom, y + 1)};
      }
    }
  return box.IsEmpty() ? Rect{} : box;
}

struct NameCase {
  const char* name;
  Placement place;
  Rgb picture;
};

TEST(CameraNameOverlay, UprightOnABackingInsideThePictureOnDarkAndBrightPictures) {
  const NameCase cases[] = {
      {"a small picture on a dark scene", {100, 60, 176, 144}, {0, 0, 0}},
      {"a fitted picture on a dark scene", {48, 30, 704, 540}, {10, 10, 10}},
      {"a fitted picture on a bright scene", {48, 30, 704, 540}, {250, 250, 250}},
      {"a green scene filling the window's width", {0, 30, 800, 570}, {0, 120, 0}},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.name);
    const int height = liveview::CameraNameHeight(c.place);
    std::unique_ptr<platform::Font> font = platform::Font::Create({"Arial", height, 0});
    ASSERT_TRUE(font);
    Screen screen(c.picture);
    liveview::DrawCameraNameOverlay(screen.Canvas(), *font, "Camera 2", c.place, kBlue);
    const Rect picture{c.place.x, c.place.y, c.place.x + c.place.w, c.place.y + c.place.h};
    const Rect ink = tavix_test::InkBox(screen.Canvas(), c.picture);
    ASSERT_FALSE(ink.IsEmpty());
    // Nothing above the picture's top: the bars lie there.
    EXPECT_TRUE(Inside(picture, ink))
        << ink.left << "," << ink.top << " " << ink.right << "," << ink.bottom;
    EXPECT_LT(ink.right, picture.left + picture.Width() / 2) << "at the top-left";
    // Upright: a line of eight characters is far wider than high.
    EXPECT_GT(ink.Width(), 3 * ink.Height());
    EXPECT_GE(ink.Height(), height) << "as high as its font";
    // The backing: light, whatever the picture under it.
    const Rgb corner = tavix_test::PixelAt(screen.Canvas(), ink.left, ink.top);
    EXPECT_GT(corner.red, 180);
    EXPECT_GT(corner.green, 180);
    // The glyphs in their colour on it.
    const Rect text = TextBox(screen.Canvas(), kBlue);
    ASSERT_FALSE(text.IsEmpty());
    EXPECT_TRUE(Inside(ink, text));
    EXPECT_GT(text.Width(), 2 * text.Height());
  }
}

TEST(CameraNameOverlay, TooSmallAPictureCutsTheNameAtItsEdge) {
  const Placement place{20, 40, 60, 30};
  std::unique_ptr<platform::Font> font = platform::Font::Create({"Arial", 14, 0});
  ASSERT_TRUE(font);
  Screen screen({0, 0, 0}, 200, 120);
  liveview::DrawCameraNameOverlay(screen.Canvas(), *font, "A rather long camera name", place, kRed);
  // The backing starts two pixels in from the corner and ends at the picture's right edge.
  EXPECT_EQ(tavix_test::InkBox(screen.Canvas(), {0, 0, 0}),
            (Rect{22, 42, 80, 42 + font->CellHeight()}));
}

TEST(CameraNameOverlay, NothingForAnEmptyNameOrPicture) {
  std::unique_ptr<platform::Font> font = platform::Font::Create({"Arial", 14, 0});
  ASSERT_TRUE(font);
  Screen screen({0, 0, 0}, 100, 100);
  liveview::DrawCameraNameOverlay(screen.Canvas(), *font, "", {0, 0, 100, 100}, kBlue);
  liveview::DrawCameraNameOverlay(screen.Canvas(), *font, "Camera 1", {0, 0, 0, 0}, kBlue);
  EXPECT_TRUE(tavix_test::InkBox(screen.Canvas(), {0, 0, 0}).IsEmpty());
}

struct HighlightCase {
  const char* name;
  Placement place;
  int cells;
  int position;
  Rect cell;  // the frame's outer edge; empty: nothing drawn
  int thickness;
};

TEST(HighlightOverlay, FramesTheCellOfTheFittedPictureWiderAsItGrows) {
  const HighlightCase cases[] = {
      {"2x2 last cell at the recorder's size", {0, 0, 352, 288}, 4, 3, {176, 144, 352, 288}, 2},
      {"3x3 middle cell, window sized", {40, 30, 720, 540}, 9, 4, {280, 210, 520, 390}, 3},
      {"4x4 first cell, full screen", {80, 0, 1120, 800}, 16, 0, {80, 0, 360, 200}, 5},
      {"the widest frame", {0, 0, 1920, 1080}, 16, 15, {1440, 810, 1920, 1080}, 6},
      {"a count that is no split view", {0, 0, 352, 288}, 6, 1, {}, 0},
      {"a position outside the view", {0, 0, 352, 288}, 4, 4, {}, 0},
      {"no position", {0, 0, 352, 288}, 4, -1, {}, 0},
  };
  for (const HighlightCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen({0, 0, 0}, 1920, 1080);
    liveview::DrawHighlightOverlay(screen.Canvas(), c.place, c.cells, c.position);
    const platform::Canvas canvas = screen.Canvas();
    EXPECT_EQ(tavix_test::InkBox(canvas, {0, 0, 0}), c.cell);
    if (c.cell.IsEmpty()) continue;
    const int t = c.thickness;
    EXPECT_EQ(liveview::HighlightThickness(c.place), t);
    // Across the top edge: t red rows, then the picture.
    const int x = (c.cell.left + c.cell.right) / 2;
    for (int y = c.cell.top; y < c.cell.top + t; ++y)
      EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), kRed) << y;
    EXPECT_EQ(tavix_test::PixelAt(canvas, x, c.cell.top + t), (Rgb{0, 0, 0}));
    EXPECT_EQ(tavix_test::PixelAt(canvas, c.cell.right - t, (c.cell.top + c.cell.bottom) / 2),
              kRed);
    EXPECT_EQ(tavix_test::PixelAt(canvas, c.cell.right - t - 1, (c.cell.top + c.cell.bottom) / 2),
              (Rgb{0, 0, 0}));
  }
}

}  // namespace
