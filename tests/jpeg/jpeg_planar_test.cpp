// The encoder fed planar Y, Cb, Cr: the plain and vector forms write the same bytes at every
// size and row repeat, the files come back upright with their rows repeated as asked and the
// limited range widened, and every plane or buffer too small is refused.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/jpeg/jpeg_encoder.h"
#include "media/planar_picture.h"

namespace {

using media::JpegEncoder;
using media::PlanarFrame;
using media::RowRepeat;

// Smooth shading with edges and a little noise in every plane, limited range.
PlanarFrame MakePlanes(int width, int height, RowRepeat repeat, uint32_t seed) {
  PlanarFrame frame;
  frame.Resize(width, height, repeat);
  uint32_t state = seed * 2654435761u + 1;
  auto noise = [&state] {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 29) - 4;
  };
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int v = 16 + (x * 3 + y * 2) % 200 + ((x / 8 + y / 8) % 2 ? 10 : 0) + noise();
      frame.Y()[y * frame.YStride() + x] = static_cast<uint8_t>(std::clamp(v, 0, 255));
    }
  }
  for (size_t y = 0; y < static_cast<size_t>(height + 1) / 2; ++y) {
    for (size_t x = 0; x < frame.ChromaStride(); ++x) {
      frame.Cb()[y * frame.ChromaStride() + x] = static_cast<uint8_t>(40 + (x * 5 + y) % 180);
      frame.Cr()[y * frame.ChromaStride() + x] = static_cast<uint8_t>(220 - (x + y * 3) % 190);
    }
  }
  return frame;
}

std::vector<uint8_t> EncodePlanes(JpegEncoder& encoder, const media::PlanarPicture& picture) {
  std::vector<uint8_t> out(4096 + static_cast<size_t>(picture.width) * picture.ShownHeight() * 6);
  size_t length = 12345;
  if (!encoder.EncodePlanar(picture, out.data(), out.size(), &length)) {
    EXPECT_EQ(length, 0u);
    return {};
  }
  out.resize(length);
  return out;
}

// Top row first, grey only (the luma libjpeg-turbo decodes).
std::vector<uint8_t> DecodeGrey(const std::vector<uint8_t>& file, int* width, int* height) {
  tjhandle handle = tjInitDecompress();
  if (!handle) return {};
  int subsampling = -1, colourspace = -1;
  std::vector<uint8_t> out;
  if (tjDecompressHeader3(handle, file.data(), file.size(), width, height, &subsampling,
                          &colourspace) == 0 &&
      subsampling == TJSAMP_420) {
    out.resize(static_cast<size_t>(*width) * *height);
    if (tjDecompress2(handle, file.data(), file.size(), out.data(), *width, *width, *height,
                      TJPF_GRAY, TJFLAG_ACCURATEDCT) != 0) {
      out.clear();
    }
  }
  tjDestroy(handle);
  return out;
}

TEST(JpegPlanar, PlainAndVectorFormsWriteTheSameBytes) {
  const int sizes[][2] = {{352, 288}, {720, 288}, {720, 576}, {176, 144}, {1, 1},  {2, 2},
                          {15, 15},   {16, 16},   {17, 17},   {33, 47},   {37, 1}, {321, 241}};
  const RowRepeat repeats[] = {RowRepeat::kNone, RowRepeat::kDoubled, RowRepeat::kEvenOverOdd};
  JpegEncoder plain, vector;
  for (int quality : {100, 75}) {
    plain.Init(quality);
    vector.Init(quality);
    plain.SetVectorCode(JpegEncoder::VectorCode::kOff);
    uint32_t seed = 1;
    for (const auto& size : sizes) {
      for (RowRepeat repeat : repeats) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " repeat "
                                        << static_cast<int>(repeat) << " q" << quality);
        const PlanarFrame frame = MakePlanes(size[0], size[1], repeat, seed++);
        const std::vector<uint8_t> a = EncodePlanes(plain, frame.View());
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(EncodePlanes(vector, frame.View()), a);
      }
    }
  }
}

// Each plane row has a level of its own; the file's row y must show the level of the plane
// row the repeat puts there, counted from the bottom row in memory.
TEST(JpegPlanar, RowsComeOutUprightAndRepeatedAsAsked) {
  struct Case {
    RowRepeat repeat;
    int shown;                 // rows of the file for 48 plane rows
    int (*planeRowOf)(int m);  // plane row shown at memory row m
  };
  const Case cases[] = {
      {RowRepeat::kNone, 48, [](int m) { return m; }},
      {RowRepeat::kDoubled, 96, [](int m) { return m / 2; }},
      {RowRepeat::kEvenOverOdd, 48, [](int m) { return m & ~1; }},
  };
  constexpr int kWidth = 40, kHeight = 48;
  // Wide steps between rows so that each row's level survives the transform.
  auto level = [](int plane_row) { return 16 + (plane_row % 12) * 18; };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.repeat));
    PlanarFrame frame;
    frame.Resize(kWidth, kHeight, c.repeat);
    for (int row = 0; row < kHeight; ++row) {
      std::fill_n(frame.Y() + row * frame.YStride(), kWidth, static_cast<uint8_t>(level(row)));
    }
    for (auto mode : {JpegEncoder::VectorCode::kOff, JpegEncoder::VectorCode::kAuto}) {
      JpegEncoder encoder;
      encoder.Init(100);
      encoder.SetVectorCode(mode);
      int width = 0, height = 0;
      const std::vector<uint8_t> grey =
          DecodeGrey(EncodePlanes(encoder, frame.View()), &width, &height);
      ASSERT_EQ(width, kWidth);
      ASSERT_EQ(height, c.shown);
      ASSERT_EQ(grey.size(), static_cast<size_t>(kWidth) * c.shown);
      for (int y = 0; y < c.shown; ++y) {
        // Widened to the full range: (level - 16) * 255 / 219.
        const int expected = static_cast<int>(
            std::lround((level(c.planeRowOf(c.shown - 1 - y)) - 16) * 255.0 / 219.0));
        // Row steps meet inside blocks; the middle column of each row is far from none.
        EXPECT_NEAR(grey[static_cast<size_t>(y) * kWidth + kWidth / 2], expected, 12)
            << "file row " << y;
      }
    }
  }
}

// Limited-range black and white and a full-swing chroma widen to the file's full range.
TEST(JpegPlanar, LimitedRangeIsWidenedToTheFullRange) {
  struct Case {
    uint8_t y, chroma;
    uint8_t blue, green, red;  // what libjpeg-turbo must give back, within 2
  };
  const Case cases[] = {
      {16, 128, 0, 0, 0},
      {235, 128, 255, 255, 255},
      {126, 128, 128, 128, 128},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.y));
    PlanarFrame frame;
    frame.Resize(32, 32);
    std::fill(frame.bytes.begin(), frame.bytes.end(), c.chroma);
    std::fill_n(frame.Y(), frame.YBytes(), c.y);
    JpegEncoder encoder;
    encoder.Init(100);
    const std::vector<uint8_t> file = EncodePlanes(encoder, frame.View());
    tjhandle handle = tjInitDecompress();
    ASSERT_NE(handle, nullptr);
    std::vector<uint8_t> bgr(32 * 32 * 3);
    ASSERT_EQ(tjDecompress2(handle, file.data(), file.size(), bgr.data(), 32, 96, 32, TJPF_BGR, 0),
              0);
    tjDestroy(handle);
    for (size_t i = 0; i < bgr.size(); i += 3) {
      ASSERT_NEAR(bgr[i], c.blue, 2) << i;
      ASSERT_NEAR(bgr[i + 1], c.green, 2) << i;
      ASSERT_NEAR(bgr[i + 2], c.red, 2) << i;
    }
  }
}

TEST(JpegPlanar, MissingPlanesNarrowStridesAndShortBuffersAreRefused) {
  const PlanarFrame frame = MakePlanes(37, 21, RowRepeat::kNone, 7);
  const media::PlanarPicture whole = frame.View();
  struct Case {
    const char* what;
    void (*spoil)(media::PlanarPicture&);
    bool fits;
  };
  const Case cases[] = {
      {"as made", [](media::PlanarPicture&) {}, true},
      // The last row needs only its own width, not a whole stride.
      {"luma holds its last row exactly",
       [](media::PlanarPicture& p) { p.ySize = p.yStride * (p.height - 1) + p.width; }, true},
      {"luma one byte short",
       [](media::PlanarPicture& p) { p.ySize = p.yStride * (p.height - 1) + p.width - 1; }, false},
      {"cb one byte short", [](media::PlanarPicture& p) { p.cbSize -= 1; }, false},
      {"cr one byte short", [](media::PlanarPicture& p) { p.crSize -= 1; }, false},
      {"no luma", [](media::PlanarPicture& p) { p.y = nullptr; }, false},
      {"no cb", [](media::PlanarPicture& p) { p.cb = nullptr; }, false},
      {"no cr", [](media::PlanarPicture& p) { p.cr = nullptr; }, false},
      {"luma stride below the width", [](media::PlanarPicture& p) { p.yStride = p.width - 1; },
       false},
      {"chroma stride below half the width, rounded up",
       [](media::PlanarPicture& p) { p.chromaStride = p.width / 2; }, false},
      {"no width", [](media::PlanarPicture& p) { p.width = 0; }, false},
      {"no height", [](media::PlanarPicture& p) { p.height = 0; }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    media::PlanarPicture picture = whole;
    c.spoil(picture);
    JpegEncoder encoder;
    encoder.Init(100);
    EXPECT_EQ(!EncodePlanes(encoder, picture).empty(), c.fits);
  }

  // A tall picture fits as it is, but not with its rows doubled beyond the largest side.
  for (RowRepeat repeat : {RowRepeat::kNone, RowRepeat::kDoubled}) {
    const PlanarFrame tall = MakePlanes(2, 40000, repeat, 3);
    JpegEncoder encoder;
    encoder.Init(100);
    EXPECT_EQ(EncodePlanes(encoder, tall.View()).empty(), repeat == RowRepeat::kDoubled);
  }

  // A destination one byte short of the file, and an encoder never initialised.
  JpegEncoder encoder;
  encoder.Init(100);
  const std::vector<uint8_t> file = EncodePlanes(encoder, whole);
  ASSERT_FALSE(file.empty());
  for (size_t capacity : {file.size() - 1, size_t{100}, size_t{0}}) {
    std::vector<uint8_t> out(capacity + 1, 0xA5);
    size_t length = 99;
    EXPECT_EQ(encoder.EncodePlanar(whole, out.data(), capacity, &length), 0) << capacity;
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(out[capacity], 0xA5) << "written past the destination";
  }
  std::vector<uint8_t> exact(file.size());
  size_t length = 0;
  EXPECT_EQ(encoder.EncodePlanar(whole, exact.data(), exact.size(), &length), 1);
  EXPECT_EQ(exact, file);
  JpegEncoder fresh;
  length = 99;
  EXPECT_EQ(fresh.EncodePlanar(whole, exact.data(), exact.size(), &length), 0);
  EXPECT_EQ(length, 0u);
}

}  // namespace
