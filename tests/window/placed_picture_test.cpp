// A picture placed on a window that the display scales gives the same pixels, whenever the
// program needs them, as one stretched into the window image at once.
#include "platform/window/placed_picture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <vector>

#include <random>

#include "platform/window/painter.h"
#include "platform/window/planar_pixels.h"
#include "platform/window/stretch.h"
#include "platform/window/window.h"

namespace {

using platform::Bitmap;
using platform::Rect;
using platform::Rgb;
using platform::ScreenImage;

Bitmap Gradient(int w, int h) {
  Bitmap b;
  b.Resize(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* p = b.Row(y) + x * 3;
      p[0] = static_cast<uint8_t>(x * 255 / w);
      p[1] = static_cast<uint8_t>(y * 255 / h);
      p[2] = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
    }
  return b;
}

// A window image with something on it already, so that a pixel left alone shows.
ScreenImage Screen(bool scaledByDisplay) {
  ScreenImage s;
  s.Resize({64, 48});
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint8_t>(i * 31);
  s.scaledByDisplay = scaledByDisplay;
  return s;
}

struct Geometry {
  const char* name;
  int pictureW, pictureH;
  int x, y, w, h;
};

constexpr Geometry kGeometries[] = {
    {"larger", 22, 18, 5, 4, 50, 40},
    {"smaller", 44, 36, 10, 10, 20, 17},
    {"off the top left", 22, 18, -7, -5, 40, 33},
    {"off the bottom right", 22, 18, 40, 30, 50, 40},
    {"unscaled", 22, 18, 3, 2, 22, 18},
};

TEST(PlacedPicture, DrawnWhenNeededEqualsTheStretchMadeAtOnce) {
  for (const Geometry& g : kGeometries) {
    SCOPED_TRACE(g.name);
    const Bitmap picture = Gradient(g.pictureW, g.pictureH);
    ScreenImage direct = Screen(false);
    ASSERT_TRUE(platform::PlacePicture(direct, picture, g.x, g.y, g.w, g.h));

    ScreenImage placed = Screen(true);
    const std::vector<uint8_t> before = placed.pixels;
    ASSERT_TRUE(platform::PlacePicture(placed, picture, g.x, g.y, g.w, g.h));
    EXPECT_EQ(placed.pixels, before) << "placing draws nothing";
    EXPECT_TRUE(placed.placed.present);
    EXPECT_EQ(placed.lastStretch, direct.lastStretch);
    EXPECT_EQ(placed.stretchCount, direct.stretchCount);

    std::recursive_mutex mutex;
    platform::ScreenLock lock(placed, std::unique_lock(mutex), nullptr);
    EXPECT_EQ(lock.Image().pixels, direct.pixels);
    EXPECT_FALSE(placed.placed.present);
    EXPECT_TRUE(placed.allChanged);
  }
}

// The overlays of a live picture: a shaded box and a frame side that cross, drawn over the
// picture piece by piece, then the rest of the picture drawn in. Shading shows whether the
// picture was under each piece when it was drawn, and the overlap whether a later piece
// wiped an earlier one.
TEST(PlacedPicture, PiecesDrawnOverKeepWhatWasDrawnOnThem) {
  const Bitmap picture = Gradient(22, 18);
  const Rect box{8, 6, 30, 16};
  const Rect side{4, 12, 60, 14};
  const Rect margin{0, 0, 64, 4};

  ScreenImage direct = Screen(false);
  std::recursive_mutex directMutex;
  {
    platform::ScreenLock lock(direct, std::unique_lock(directMutex), nullptr);
    platform::FillRect(lock.CanvasAround({4, 4, 60, 44}), margin, Rgb{0, 0, 0});
    lock.PlacePicture(picture, 4, 4, 56, 40);
    platform::ShadeRect(lock.CanvasOver(side), side, Rgb{255, 0, 0}, 128);
    platform::ShadeRect(lock.CanvasOver(box), box, Rgb{255, 255, 255}, 96);
  }

  ScreenImage placed = Screen(true);
  std::recursive_mutex mutex;
  platform::ScreenLock lock(placed, std::unique_lock(mutex), nullptr);
  placed.allChanged = false;
  platform::FillRect(lock.CanvasAround({4, 4, 60, 44}), margin, Rgb{0, 0, 0});
  lock.PlacePicture(picture, 4, 4, 56, 40);
  platform::ShadeRect(lock.CanvasOver(side), side, Rgb{255, 0, 0}, 128);
  platform::ShadeRect(lock.CanvasOver(box), box, Rgb{255, 255, 255}, 96);
  EXPECT_TRUE(placed.placed.present) << "drawing over parts leaves the rest to the display";
  EXPECT_EQ(placed.placed.drawnOver.size(), 2u);
  // The margins around the hole and the two pieces are what changed.
  EXPECT_FALSE(placed.allChanged);
  EXPECT_EQ(placed.changed.size(), 6u);
  EXPECT_EQ(lock.Image().pixels, direct.pixels);
}

// Planes of noise, so that a pixel taken from the wrong place or left stale shows.
platform::PlanarFrame NoisePlanes(int w, int h, platform::RowRepeat repeat, unsigned seed) {
  platform::PlanarFrame f;
  f.Resize(w, h, repeat);
  std::mt19937 random(seed);
  for (uint8_t& s : f.bytes) s = static_cast<uint8_t>(random());
  return f;
}

Bitmap MadeOf(const platform::PlanarFrame& planes) {
  Bitmap b;
  b.Resize(planes.width, planes.ShownHeight());
  platform::PlanarToBgr(planes.View(), {0, 0, b.width, b.height}, b);
  return b;
}

// The live view's sequence on one window image: the picture, then a frame side and the
// camera name's box shaded over it, then everything drawn.
template <typename Place>
std::vector<uint8_t> DrawnWithOverlays(ScreenImage& screen, Place place) {
  std::recursive_mutex mutex;
  platform::ScreenLock lock(screen, std::unique_lock(mutex), nullptr);
  place(lock);
  const Rect side{0, 30, 64, 33};
  const Rect box{6, 5, 27, 13};
  platform::ShadeRect(lock.CanvasOver(side), side, Rgb{255, 0, 0}, 128);
  platform::ShadeRect(lock.CanvasOver(box), box, Rgb{255, 255, 255}, 96);
  return lock.Image().pixels;
}

// Planes placed give the pixels of the decoder's picture made from them, wherever the program
// draws: on a window the display scales, each overlay makes only the part of the picture under
// it, and the parts a picture placed before made must not stand in for the new one's.
TEST(PlacedPicture, PlanesPlacedGiveThePicturesOwnPixels) {
  for (const Geometry& g : kGeometries) {
    for (platform::RowRepeat repeat :
         {platform::RowRepeat::kNone, platform::RowRepeat::kEvenOverOdd,
          platform::RowRepeat::kDoubled}) {
      SCOPED_TRACE(std::string(g.name) + ", repeat " + std::to_string(static_cast<int>(repeat)));
      const platform::PlanarFrame earlier = NoisePlanes(g.pictureW, g.pictureH, repeat, 1);
      const platform::PlanarFrame planes = NoisePlanes(g.pictureW, g.pictureH, repeat, 2);
      const Bitmap picture = MadeOf(planes);

      ScreenImage direct = Screen(false);
      const std::vector<uint8_t> want = DrawnWithOverlays(direct, [&](platform::ScreenLock& lock) {
        lock.PlacePicture(picture, g.x, g.y, g.w, g.h);
      });

      ScreenImage program = Screen(false);
      EXPECT_EQ(
          DrawnWithOverlays(program,
                            [&](platform::ScreenLock& lock) {
                              ASSERT_TRUE(lock.PlacePlanes(planes.View(), g.x, g.y, g.w, g.h));
                            }),
          want)
          << "made into a picture and stretched";

      ScreenImage display = Screen(true);
      DrawnWithOverlays(display, [&](platform::ScreenLock& lock) {
        lock.PlacePlanes(earlier.View(), g.x, g.y, g.w, g.h);
      });
      display.pixels = Screen(true).pixels;
      EXPECT_EQ(
          DrawnWithOverlays(display,
                            [&](platform::ScreenLock& lock) {
                              ASSERT_TRUE(lock.PlacePlanes(planes.View(), g.x, g.y, g.w, g.h));
                              EXPECT_TRUE(display.placed.planar);
                              EXPECT_EQ(display.placed.Height(), planes.ShownHeight());
                            }),
          want)
          << "kept for the display";
    }
  }
}

TEST(PlacedPicture, AnythingDrawnOnTheWholeAreaFindsThePictureThere) {
  const Bitmap picture = Gradient(22, 18);
  ScreenImage direct = Screen(false);
  platform::PlacePicture(direct, picture, 2, 2, 44, 36);
  platform::ShadeRect(platform::CanvasOf(direct), {0, 0, 64, 48}, Rgb{0, 0, 255}, 50);

  ScreenImage placed = Screen(true);
  platform::PlacePicture(placed, picture, 2, 2, 44, 36);
  std::recursive_mutex mutex;
  platform::ScreenLock lock(placed, std::unique_lock(mutex), nullptr);
  platform::ShadeRect(lock.GetCanvas(), {0, 0, 64, 48}, Rgb{0, 0, 255}, 50);
  EXPECT_EQ(placed.pixels, direct.pixels);
}

TEST(PlacedPicture, AroundAnotherHoleThePictureIsDrawnInFirst) {
  const Bitmap picture = Gradient(22, 18);
  ScreenImage direct = Screen(false);
  platform::PlacePicture(direct, picture, 2, 2, 44, 36);
  platform::FillRect(platform::CanvasOf(direct), {0, 0, 64, 10}, Rgb{0, 0, 0});

  ScreenImage placed = Screen(true);
  platform::PlacePicture(placed, picture, 2, 2, 44, 36);
  std::recursive_mutex mutex;
  platform::ScreenLock lock(placed, std::unique_lock(mutex), nullptr);
  // A smaller hole than the picture: drawing around it may cover the picture.
  platform::FillRect(lock.CanvasAround({2, 10, 46, 38}), {0, 0, 64, 10}, Rgb{0, 0, 0});
  EXPECT_FALSE(placed.placed.present);
  EXPECT_EQ(placed.pixels, direct.pixels);
}

TEST(PlacedPicture, NothingToPlaceChangesNothing) {
  Bitmap empty;
  Bitmap shortPixels = Gradient(8, 8);
  shortPixels.pixels.resize(10);
  const struct {
    const char* name;
    const Bitmap* picture;
    int w, h;
  } cases[] = {{"empty", &empty, 10, 10},
               {"short of pixels", &shortPixels, 10, 10},
               {"no width", &shortPixels, 0, 10},
               {"no height", &shortPixels, 10, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScreenImage placed = Screen(true);
    EXPECT_FALSE(platform::PlacePicture(placed, *c.picture, 0, 0, c.w, c.h));
    EXPECT_FALSE(placed.placed.present);
    EXPECT_EQ(placed.placed.serial, 0u);
    EXPECT_EQ(placed.stretchCount, 0u);
  }
}

TEST(PlacedPicture, ResizingTheWindowTakesThePictureAway) {
  ScreenImage placed = Screen(true);
  ASSERT_TRUE(platform::PlacePicture(placed, Gradient(8, 8), 0, 0, 16, 16));
  placed.Resize({32, 32});
  EXPECT_FALSE(placed.placed.present);
  EXPECT_EQ(placed.pixels, std::vector<uint8_t>(32 * 32 * 3, 0));
}

TEST(PlacedPicture, ManyChangesUnseenBecomeEverything) {
  ScreenImage placed = Screen(true);
  placed.allChanged = false;
  ASSERT_TRUE(platform::PlacePicture(placed, Gradient(8, 8), 0, 0, 64, 48));
  // A window nobody shows for a long while: a piece per picture must not pile up.
  for (int i = 0; i < 1000; ++i) platform::DrawPlacedPictureWithin(placed, {i % 60, 0, 64, 4});
  EXPECT_TRUE(placed.allChanged);
  EXPECT_TRUE(placed.changed.empty());
  EXPECT_LE(placed.placed.drawnOver.size(), 64u);
}

}  // namespace
