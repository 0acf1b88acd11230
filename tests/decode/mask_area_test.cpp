// Mask rectangles from the recorder: clipping, skipping, the count bound and turning.
#include "media/decode/mask_area.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/decode/payload_bytes.h"

namespace {

constexpr int kWidth = 16;
constexpr int kHeight = 12;

// Bytes 8 to 11 of the 32-byte header carry the count, and each rectangle follows as four
// little-endian words. `count` is given apart from `rects`, so a test can announce more rectangles
// than it supplies.
std::vector<uint8_t> MaskData(const std::vector<media::MaskRect>& rects, uint32_t count,
                              size_t extra = 0) {
  std::vector<uint8_t> data(32 + rects.size() * 16 + extra, 0);
  media::WriteU32Le(data.data() + 8, count);
  for (size_t i = 0; i < rects.size(); ++i) {
    uint8_t* p = data.data() + 32 + i * 16;
    // Negative edges wrap modulo 2^32, -5 becoming 0xFFFFFFFB, so the reader has to take the word
    // as signed again.
    media::WriteU32Le(p, static_cast<uint32_t>(rects[i].left));
    media::WriteU32Le(p + 4, static_cast<uint32_t>(rects[i].top));
    media::WriteU32Le(p + 8, static_cast<uint32_t>(rects[i].right));
    media::WriteU32Le(p + 12, static_cast<uint32_t>(rects[i].bottom));
  }
  return data;
}

// How many pixels of a white picture the mask turns black, and whether (x, y) is one.
struct Painted {
  int count = 0;
  std::vector<uint8_t> pixels;
  // One byte is enough to look at because Paint has already checked that each pixel is wholly
  // black or wholly white.
  bool Black(int x, int y) const { return pixels[(y * kWidth + x) * 3] == 0; }
};

Painted Paint(const media::MaskArea& mask) {
  Painted p;
  p.pixels.assign(kWidth * kHeight * 3, 0xFF);
  mask.Paint(p.pixels.data(), kWidth, kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    const uint8_t* px = &p.pixels[i * 3];
    // A mask that started or ended in the middle of a pixel would leave a mixed triple and fail
    // here.
    EXPECT_TRUE((px[0] == 0 && px[1] == 0 && px[2] == 0) ||
                (px[0] == 0xFF && px[1] == 0xFF && px[2] == 0xFF));
    p.count += px[0] == 0;
  }
  return p;
}

struct RectCase {
  std::string name;
  media::MaskRect rect;
  int painted;
};

void PrintTo(const RectCase& c, std::ostream* os) {
  *os << c.name;
}

class MaskRects : public testing::TestWithParam<RectCase> {};

TEST_P(MaskRects, AreClippedToThePicture) {
  media::MaskArea mask;
  const auto data = MaskData({GetParam().rect}, 1);
  mask.Take(data.data(), data.size());
  EXPECT_EQ(Paint(mask).count, GetParam().painted);
}

// Right and bottom are exclusive: Inside covers (6 - 2) * (5 - 3) = 8 pixels. PastTheRightEdge
// keeps columns 14 and 15 of two rows, so 4. In Extremes, right - left does not fit in 32 bits, so
// a width taken as an int before clipping would overflow.
INSTANTIATE_TEST_SUITE_P(
    Rects, MaskRects,
    testing::Values(RectCase{"Inside", {2, 3, 6, 5}, 8},
                    RectCase{"WholePicture", {0, 0, kWidth, kHeight}, kWidth* kHeight},
                    RectCase{"ReachingOutOnEverySide", {-5, -7, 100, 100}, kWidth* kHeight},
                    RectCase{"PastTheRightEdge", {14, 0, 20, 2}, 4},
                    RectCase{"EntirelyOutside", {20, 20, 30, 30}, 0},
                    RectCase{"Reversed", {6, 5, 2, 3}, 0}, RectCase{"Empty", {4, 4, 4, 8}, 0},
                    RectCase{"Extremes", {INT32_MIN, INT32_MIN, INT32_MAX, 1}, kWidth}),
    [](const testing::TestParamInfo<RectCase>& info) { return info.param.name; });

TEST(MaskArea, ReadsNoMoreRectanglesThanTheDataHolds) {
  media::MaskArea mask;
  // The count says 1000, the data holds two rectangles and 15 bytes more.
  const auto data = MaskData({{0, 0, 1, 1}, {1, 0, 2, 1}}, 1000, 15);
  // 79 bytes less the 32 of the header leave 47, room for two whole rectangles of 16 bytes but not
  // for a third.
  mask.Take(data.data(), data.size());
  EXPECT_EQ(mask.Rects().size(), 2u);
  EXPECT_EQ(Paint(mask).count, 2);
}

TEST(MaskArea, TakesNoneFromDataShorterThanItsHeader) {
  media::MaskArea mask;
  const auto full = MaskData({{0, 0, 4, 4}}, 1);
  mask.Take(full.data(), full.size());
  // Unless a rectangle is held at this point, finding none after the second Take would prove
  // nothing.
  ASSERT_EQ(mask.Rects().size(), 1u);
  mask.Take(full.data(), 31);  // a new, shorter block replaces the old one
  EXPECT_TRUE(mask.Rects().empty());
}

TEST(MaskArea, TurnedRectanglesCountFromTheOtherEnd) {
  media::MaskArea mask;
  const auto data = MaskData({{0, 0, 8, 2}}, 1);
  // The height as third argument turns rows 0..2 into 12 - 2 = 10 up to 12, so rows 10 and 11 are
  // painted over 8 columns: 16 pixels.
  mask.Take(data.data(), data.size(), kHeight);
  const Painted p = Paint(mask);
  EXPECT_EQ(p.count, 16);
  EXPECT_TRUE(p.Black(0, kHeight - 1));
  EXPECT_TRUE(p.Black(7, kHeight - 2));
  EXPECT_FALSE(p.Black(0, 0));
  EXPECT_FALSE(p.Black(0, kHeight - 3));
}

}  // namespace
