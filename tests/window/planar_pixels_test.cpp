// Making pixels from planes: every form gives the same words and writes none past the row,
// the shown rows repeat the plane rows as the picture says, and planes that do not hold what
// their size says are refused.
#include "platform/window/planar_pixels.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using platform::PlanarPicture;
using platform::RowRepeat;

TEST(PlanarPixels, EveryFormMakesTheSameWordsAndNoFurther) {
  constexpr size_t kCanary = 40;
  std::vector<std::pair<const char*, platform::PlanarWordsRow>> forms = {
      {"plain", platform::PlainPlanarWordsRow()}};
  if (platform::PlanarWordsRow avx2 = platform::Avx2PlanarWordsRow())
    forms.push_back({"avx2", avx2});
  std::mt19937 random(7);
  // Widths around the vector form's turns of 32 and the finer last pixels.
  for (size_t pixels :
       {0, 1, 2, 3, 31, 32, 33, 34, 35, 49, 63, 64, 66, 67, 96, 98, 130, 176, 343, 344, 352, 720}) {
    // Exactly the samples the row has, so that a read past them shows under the address
    // sanitizer; every sample value, the extremes that saturate included.
    std::vector<uint8_t> y(pixels), cb((pixels + 1) / 2), cr((pixels + 1) / 2);
    for (uint8_t& s : y) s = static_cast<uint8_t>(random());
    for (uint8_t& s : cb) s = static_cast<uint8_t>(random());
    for (uint8_t& s : cr) s = static_cast<uint8_t>(random());
    if (pixels >= 4) {
      y[0] = 255, cb[0] = 255, cr[0] = 255;
      y[2] = 0, cb[1] = 0, cr[1] = 0;
    }
    std::vector<uint32_t> want(pixels + kCanary, 0x12345678u);
    forms[0].second(want.data(), y.data(), cb.data(), cr.data(), pixels);
    for (const auto& [name, row] : forms) {
      std::vector<uint32_t> words(pixels + kCanary, 0x12345678u);
      row(words.data(), y.data(), cb.data(), cr.data(), pixels);
      for (size_t i = 0; i < pixels; ++i) {
        ASSERT_EQ(words[i], want[i]) << name << " pixel " << i << " of " << pixels;
        ASSERT_EQ(words[i] >> 24, 0xFFu) << name << " pixel " << i;
      }
      for (size_t i = pixels; i < words.size(); ++i)
        ASSERT_EQ(words[i], 0x12345678u) << name << " wrote past " << pixels;
    }
  }
}

// Planes whose every sample tells its plane row, so that each shown row shows which plane row
// it came from.
struct RowNumberedPlanes {
  static constexpr int kWidth = 40;
  static constexpr int kHeight = 6;
  platform::PlanarFrame frame;
  RowNumberedPlanes() {
    frame.Resize(kWidth, kHeight);
    for (int row = 0; row < kHeight; ++row)
      std::fill_n(frame.Y() + row * frame.YStride(), kWidth, static_cast<uint8_t>(40 + 30 * row));
    // The chroma rows differ too, so that a plane row shown with another's chroma shows.
    for (int row = 0; row < (kHeight + 1) / 2; ++row) {
      std::fill_n(frame.Cb() + row * frame.ChromaStride(), frame.ChromaStride(),
                  static_cast<uint8_t>(60 + 50 * row));
      std::fill_n(frame.Cr() + row * frame.ChromaStride(), frame.ChromaStride(),
                  static_cast<uint8_t>(200 - 45 * row));
    }
  }
};

TEST(PlanarPixels, ShownRowsRepeatThePlaneRowsAsThePictureSays) {
  const struct {
    RowRepeat repeat;
    std::vector<int> planeRows;  // of memory rows 0, 1, ... of the shown picture
  } cases[] = {
      {RowRepeat::kNone, {0, 1, 2, 3, 4, 5}},
      {RowRepeat::kEvenOverOdd, {0, 0, 2, 2, 4, 4}},
      {RowRepeat::kDoubled, {0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5}},
  };
  RowNumberedPlanes planes;
  // The words of each plane row, shown as they are.
  const int width = RowNumberedPlanes::kWidth;
  std::vector<uint32_t> plain(static_cast<size_t>(width) * RowNumberedPlanes::kHeight);
  platform::PlanarToWords(planes.frame.View(), plain.data(), static_cast<size_t>(width));
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.repeat));
    planes.frame.repeat = c.repeat;
    const PlanarPicture view = planes.frame.View();
    const int shown = view.ShownHeight();
    ASSERT_EQ(shown, static_cast<int>(c.planeRows.size()));
    std::vector<uint32_t> words(static_cast<size_t>(width) * shown);
    platform::PlanarToWords(view, words.data(), static_cast<size_t>(width));
    platform::Bitmap bytes;
    bytes.Resize(width, shown);
    platform::PlanarToBgr(view, {0, 0, width, shown}, bytes);
    for (int m = 0; m < shown; ++m) {
      const uint32_t want =
          plain[static_cast<size_t>(c.planeRows[static_cast<size_t>(m)]) * width + 7];
      EXPECT_EQ(words[static_cast<size_t>(m) * width + 7], want) << "row " << m;
      EXPECT_EQ(bytes.Row(m)[3 * 7], want & 0xFF) << "row " << m;
      EXPECT_EQ(bytes.Row(m)[3 * 7 + 2], (want >> 16) & 0xFF) << "row " << m;
    }
  }
}

TEST(PlanarPixels, APartIsMadeAloneAndTheRestIsLeft) {
  RowNumberedPlanes planes;
  const PlanarPicture view = planes.frame.View();
  platform::Bitmap all, part;
  all.Resize(view.width, view.height);
  platform::PlanarToBgr(view, {0, 0, view.width, view.height}, all);
  part.Resize(view.width, view.height);
  std::fill(part.pixels.begin(), part.pixels.end(), uint8_t{7});
  // Reaching past the picture: cut to it.
  const platform::Rect r{35, 2, 60, 9};
  platform::PlanarToBgr(view, r, part);
  for (int m = 0; m < view.height; ++m) {
    for (int x = 0; x < view.width; ++x) {
      const bool inside = x >= r.left && m >= r.top && m < view.height;
      for (int c = 0; c < 3; ++c) {
        ASSERT_EQ(part.Row(m)[3 * x + c], inside ? all.Row(m)[3 * x + c] : 7)
            << "x " << x << " row " << m;
      }
    }
  }
  // A bitmap of another size is not written.
  platform::Bitmap other;
  other.Resize(view.width, view.height + 1);
  platform::PlanarToBgr(view, {0, 0, view.width, view.height}, other);
  EXPECT_EQ(other.pixels, std::vector<uint8_t>(other.pixels.size(), 0));
}

TEST(PlanarPixels, PlanesThatDoNotHoldTheirSizeAreRefused) {
  RowNumberedPlanes planes;
  const PlanarPicture good = planes.frame.View();
  EXPECT_TRUE(platform::PlanesConsistent(good));
  const struct {
    const char* what;
    void (*spoil)(PlanarPicture&);
  } cases[] = {
      {"no luma", [](PlanarPicture& p) { p.y = nullptr; }},
      {"no width", [](PlanarPicture& p) { p.width = 0; }},
      {"negative height", [](PlanarPicture& p) { p.height = -2; }},
      {"luma one byte short", [](PlanarPicture& p) { p.ySize -= 1; }},
      {"chroma one byte short", [](PlanarPicture& p) { p.crSize -= 1; }},
      {"luma rows overlapping",
       [](PlanarPicture& p) { p.yStride = static_cast<size_t>(p.width) - 1; }},
      {"chroma stride beyond the planes", [](PlanarPicture& p) { p.chromaStride *= 2; }},
      {"a stride that overflows", [](PlanarPicture& p) { p.yStride = SIZE_MAX / 2; }},
  };
  for (const auto& c : cases) {
    PlanarPicture p = good;
    c.spoil(p);
    EXPECT_FALSE(platform::PlanesConsistent(p)) << c.what;
  }
}

}  // namespace
