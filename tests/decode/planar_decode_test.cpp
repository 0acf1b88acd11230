// The decoder's own planes hold the same picture as its blue-green-red output, in the same
// row order, through every payload form, the top-down ones (stored last row first) included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "media/planar_picture.h"
#include "sim/camera/payload_wrap.h"
#include "tests/decode/clip_support.h"

namespace {

using tavix_test::Bytes;

constexpr int kWidth = 176;
constexpr int kHeight = 144;

// Limited-range luma of a blue-green-red pixel, as BT.601 defines it.
double LumaOf(const uint8_t* bgr) {
  return 16.0 + (65.481 * bgr[2] + 128.553 * bgr[1] + 24.966 * bgr[0]) / 255.0;
}

TEST(PlanarDecode, PlanesHoldTheBitmapsPictureInTheSameRowOrderInEveryForm) {
  const std::vector<Bytes> pictures = tavix_test::SplitPictures(
      tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_176x144.m4v")));
  ASSERT_FALSE(pictures.empty());
  const sim::PayloadKind kinds[] = {sim::PayloadKind::kA,      sim::PayloadKind::kB,
                                    sim::PayloadKind::kC,      sim::PayloadKind::kD,
                                    sim::PayloadKind::kLegacy, sim::PayloadKind::kLegacyTrailer};
  bool sawTopDown = false;
  for (sim::PayloadKind kind : kinds) {
    SCOPED_TRACE(static_cast<int>(kind));
    sawTopDown = sawTopDown || sim::EncodesTopDown(kind);
    media::StreamDecoder toBitmap, toPlanes;
    ASSERT_EQ(toBitmap.Begin(kWidth, kHeight), 0);
    ASSERT_EQ(toPlanes.Begin(kWidth, kHeight), 0);
    media::DecodedPicture bitmap;
    bitmap.Resize(kWidth, kHeight);
    media::PlanarFrame planes;
    planes.Resize(kWidth, kHeight);
    sim::WrapOptions options;
    options.kind = kind;
    options.pictureHeight = kHeight;
    for (size_t i = 0; i < pictures.size(); ++i) {
      Bytes a = sim::WrapPayload(pictures[i].data(), pictures[i].size(), options);
      Bytes b = a;
      ASSERT_EQ(toBitmap.Decode(a.data(), a.size(), bitmap), 0) << "picture " << i;
      ASSERT_EQ(toPlanes.DecodePlanar(b.data(), b.size(), planes), 0) << "picture " << i;
      EXPECT_EQ(toPlanes.FlippedMode(), toBitmap.FlippedMode());
      // The luma of every pixel against the bitmap's, row for row; upside down it would be
      // far off on this test card.
      double sum = 0, turned = 0;
      for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
          const double want = LumaOf(bitmap.Row(y) + 3 * x);
          const double same = planes.Y()[y * planes.YStride() + x] - want;
          const double other = planes.Y()[(kHeight - 1 - y) * planes.YStride() + x] - want;
          sum += same * same;
          turned += other * other;
        }
      }
      const double pixels = static_cast<double>(kWidth) * kHeight;
      const double psnr = 10 * std::log10(255.0 * 255.0 * pixels / std::max(sum, 1e-9));
      const double turnedPsnr = 10 * std::log10(255.0 * 255.0 * pixels / std::max(turned, 1e-9));
      EXPECT_GE(psnr, 40.0) << "picture " << i;
      EXPECT_LT(turnedPsnr, psnr - 10.0) << "picture " << i;
    }
  }
  EXPECT_TRUE(sawTopDown);
}

}  // namespace
