// Stretching a bottom-up picture into the window puts it upright at the destination.
#include "platform/window/stretch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "tests/window/pixels.h"

namespace {

using platform::Bitmap;
using platform::Rect;
using platform::Rgb;
using platform::ScreenImage;

// A 4 x 2 picture whose every pixel is distinct. Memory row 0 is the bottom row as shown.
Bitmap KnownPicture() {
  Bitmap b;
  b.Resize(4, 2);
  for (int m = 0; m < 2; ++m)
    for (int x = 0; x < 4; ++x) {
      uint8_t* p = b.Row(m) + x * 3;
      p[0] = static_cast<uint8_t>(10 + x);          // blue: the column
      p[1] = static_cast<uint8_t>(m == 0 ? 1 : 2);  // green: 1 bottom row, 2 top row
      p[2] = 200;
    }
  return b;
}

// The colour of shown pixel (x, y) of KnownPicture.
Rgb Shown(int x, int y) {
  return Rgb{200, static_cast<uint8_t>(y == 0 ? 2 : 1), uint8_t(10 + x)};
}

ScreenImage BlankScreen() {
  ScreenImage s;
  s.Resize({12, 10});
  return s;
}

TEST(StretchToScreen, UnscaledCopyIsUpright) {
  ScreenImage screen = BlankScreen();
  ASSERT_TRUE(platform::StretchToScreen(screen, KnownPicture(), 3, 4, 4, 2));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 3 && x < 7 && y >= 4 && y < 6;
      EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), inside ? Shown(x - 3, y - 4) : Rgb{})
          << x << "," << y;
    }
  EXPECT_EQ(screen.lastStretch, (Rect{3, 4, 7, 6}));
  EXPECT_EQ(screen.stretchCount, 1u);
}

TEST(StretchToScreen, DoubledSizeRepeatsEachPixelTwiceEachWay) {
  ScreenImage screen = BlankScreen();
  ASSERT_TRUE(platform::StretchToScreen(screen, KnownPicture(), 1, 2, 8, 4));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 12; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 2 && y < 6;
      EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), inside ? Shown((x - 1) / 2, (y - 2) / 2) : Rgb{})
          << x << "," << y;
    }
}

TEST(StretchToScreen, HalvedSizeTakesOnePixelOfEachPair) {
  ScreenImage screen = BlankScreen();
  ASSERT_TRUE(platform::StretchToScreen(screen, KnownPicture(), 0, 0, 2, 1));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  for (int x = 0; x < 2; ++x) {
    const Rgb got = tavix_test::PixelAt(canvas, x, 0);
    EXPECT_TRUE(got == Shown(2 * x, 0) || got == Shown(2 * x + 1, 0) || got == Shown(2 * x, 1) ||
                got == Shown(2 * x + 1, 1))
        << x;
  }
  EXPECT_EQ(tavix_test::PixelAt(canvas, 2, 0), Rgb{});
  EXPECT_EQ(tavix_test::PixelAt(canvas, 0, 1), Rgb{});
}

TEST(StretchToScreen, DestinationPartlyOutsideKeepsItsScale) {
  ScreenImage screen = BlankScreen();
  // Doubled, starting two pixels left of and two above the window: shown column 1 and row 1
  // of the picture land at the window's corner.
  ASSERT_TRUE(platform::StretchToScreen(screen, KnownPicture(), -2, -2, 8, 4));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  EXPECT_EQ(tavix_test::PixelAt(canvas, 0, 0), Shown(1, 1));
  EXPECT_EQ(tavix_test::PixelAt(canvas, 5, 1), Shown(3, 1));
  EXPECT_EQ(tavix_test::PixelAt(canvas, 6, 0), Rgb{});
  EXPECT_EQ(tavix_test::PixelAt(canvas, 0, 2), Rgb{});
  EXPECT_EQ(screen.lastStretch, (Rect{-2, -2, 6, 2}));
}

TEST(StretchToScreen, NothingToStretchDrawsAndRecordsNothing) {
  Bitmap empty;
  Bitmap inconsistent = KnownPicture();
  inconsistent.height = 3;  // claims a row it does not have
  struct Case {
    const char* name;
    const Bitmap* bitmap;
    int w, h;
  } const cases[] = {
      {"empty bitmap", &empty, 4, 2},
      {"bitmap shorter than its size", &inconsistent, 4, 2},
      {"zero width", nullptr, 0, 2},
      {"negative height", nullptr, 4, -2},
  };
  const Bitmap known = KnownPicture();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenImage screen = BlankScreen();
    EXPECT_FALSE(platform::StretchToScreen(screen, c.bitmap ? *c.bitmap : known, 0, 0, c.w, c.h));
    EXPECT_EQ(screen.stretchCount, 0u);
    EXPECT_TRUE(tavix_test::InkBox(platform::CanvasOf(screen), Rgb{}).IsEmpty());
  }
}

TEST(StretchToScreen, WhollyOutsideIsRecordedButDrawsNothing) {
  ScreenImage screen = BlankScreen();
  EXPECT_TRUE(platform::StretchToScreen(screen, KnownPicture(), 20, 0, 4, 2));
  EXPECT_EQ(screen.lastStretch, (Rect{20, 0, 24, 2}));
  EXPECT_TRUE(tavix_test::InkBox(platform::CanvasOf(screen), Rgb{}).IsEmpty());
}

// A 2 x 2 picture: blue 0 in the left column and 255 in the right, green 0 in the top row
// and 255 in the bottom, red 100 throughout.
Bitmap Corners() {
  Bitmap b;
  b.Resize(2, 2);
  for (int m = 0; m < 2; ++m)
    for (int x = 0; x < 2; ++x) {
      uint8_t* p = b.Row(m) + x * 3;
      p[0] = static_cast<uint8_t>(x == 0 ? 0 : 255);
      p[1] = static_cast<uint8_t>(m == 0 ? 255 : 0);  // memory row 0 is the bottom row
      p[2] = 100;
    }
  return b;
}

// Two pixels stretched to eight: the centres of destination pixels 0, 1 and 6, 7 lie beyond
// the source pixels' centres and take them whole; between, they lie 32, 96, 160 and 224
// 256ths of the way from one centre to the next: 255 times that, rounded to nearest.
constexpr uint8_t kRamp[8] = {0, 0, 32, 96, 159, 223, 255, 255};

TEST(SmoothStretchToScreen, BlendsNeighboursAcrossAndDown) {
  ScreenImage screen;
  screen.Resize({10, 10});
  ASSERT_TRUE(platform::SmoothStretchToScreen(screen, Corners(), 1, 2, 8, 8));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) {
      const bool inside = x >= 1 && x < 9 && y >= 2;
      const Rgb expected = inside ? Rgb{100, kRamp[y - 2], kRamp[x - 1]} : Rgb{};
      EXPECT_EQ(tavix_test::PixelAt(canvas, x, y), expected) << x << "," << y;
    }
  EXPECT_EQ(screen.lastStretch, (Rect{1, 2, 9, 10}));
}

TEST(SmoothStretchToScreen, UnscaledStaysExactAndClippedKeepsItsScale) {
  ScreenImage screen = BlankScreen();
  ASSERT_TRUE(platform::SmoothStretchToScreen(screen, KnownPicture(), 3, 4, 4, 2));
  const platform::Canvas canvas = platform::CanvasOf(screen);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(tavix_test::PixelAt(canvas, 3 + x, 4 + y), Shown(x, y));
  EXPECT_EQ(tavix_test::InkBox(canvas, Rgb{}), (Rect{3, 4, 7, 6}));

  // Starting three pixels left of and above the window: its corner shows ramp step 3.
  ScreenImage clipped = BlankScreen();
  ASSERT_TRUE(platform::SmoothStretchToScreen(clipped, Corners(), -3, -3, 8, 8));
  const platform::Canvas cut = platform::CanvasOf(clipped);
  EXPECT_EQ(tavix_test::PixelAt(cut, 0, 0), (Rgb{100, kRamp[3], kRamp[3]}));
  EXPECT_EQ(tavix_test::PixelAt(cut, 4, 1), (Rgb{100, kRamp[4], kRamp[7]}));
  EXPECT_EQ(tavix_test::InkBox(cut, Rgb{}), (Rect{0, 0, 5, 5}));
}

// The place under destination pixel i of n in a source of m: the pixel at or left of it and
// the distance past it in 256ths, the outer pixels taken whole past either end.
std::pair<int, int> Under(int i, int n, int m) {
  const int64_t at = (int64_t{2 * i + 1} * m * 256) / (2 * n) - 128;
  if (at <= 0) return {0, 0};
  if ((at >> 8) >= m - 1) return {m - 1, 0};
  return {static_cast<int>(at >> 8), static_cast<int>(at & 255)};
}

int Mix(int a, int b, int weight) {
  return (a * (256 - weight) + b * weight + 128) >> 8;
}

// Odd sizes up and down against the blend worked out pixel by pixel: across first, rounded,
// then down.
TEST(SmoothStretchToScreen, OddSizesMatchTheBlendPixelByPixel) {
  Bitmap picture;
  picture.Resize(7, 5);
  for (size_t i = 0; i < picture.pixels.size(); ++i)
    picture.pixels[i] = static_cast<uint8_t>((i * 97 + 13) % 256);
  const platform::Rect sizes[] = {{0, 0, 23, 11}, {0, 0, 3, 2}, {0, 0, 7, 13}, {0, 0, 5, 5}};
  for (const platform::Rect& size : sizes) {
    const int w = size.right, h = size.bottom;
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    ScreenImage screen;
    screen.Resize({w, h});
    ASSERT_TRUE(platform::SmoothStretchToScreen(screen, picture, 0, 0, w, h));
    const platform::Canvas canvas = platform::CanvasOf(screen);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const auto [sx, wx] = Under(x, w, 7);
        const auto [sy, wy] = Under(y, h, 5);
        const int sx1 = std::min(sx + 1, 6), sy1 = std::min(sy + 1, 4);
        for (int k = 0; k < 3; ++k) {
          const auto across = [&](int row) {
            const uint8_t* r = picture.Row(4 - row);  // shown row `row`, bottom-up in memory
            return Mix(r[sx * 3 + k], r[sx1 * 3 + k], wx);
          };
          ASSERT_EQ(canvas.At(x, y)[k], Mix(across(sy), across(sy1), wy))
              << x << "," << y << " byte " << k;
        }
      }
  }
}

TEST(SmoothStretchToScreen, NothingToStretchDrawsAndRecordsNothing) {
  Bitmap inconsistent = KnownPicture();
  inconsistent.height = 3;
  const Bitmap known = KnownPicture();
  struct Case {
    const char* name;
    const Bitmap& bitmap;
    int w, h;
  } const cases[] = {
      {"empty bitmap", Bitmap{}, 4, 2},
      {"bitmap shorter than its size", inconsistent, 4, 2},
      {"zero width", known, 0, 2},
      {"negative height", known, 4, -2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenImage screen = BlankScreen();
    EXPECT_FALSE(platform::SmoothStretchToScreen(screen, c.bitmap, 0, 0, c.w, c.h));
    EXPECT_EQ(screen.stretchCount, 0u);
    EXPECT_TRUE(tavix_test::InkBox(platform::CanvasOf(screen), Rgb{}).IsEmpty());
  }
}

}  // namespace
