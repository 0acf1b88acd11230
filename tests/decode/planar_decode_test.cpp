// The decoder's own planes hold the same picture as its blue-green-red output, in the same
// row order, through every payload form, the top-down ones (stored last row first) included.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "media/planar_picture.h"
#include "platform/window/planar_pixels.h"
#include "platform/window/screen_words.h"
#include "sim/camera/payload_wrap.h"
#include "sim/camera/synthetic_camera.h"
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

// Decodes `payloads` (bitstreams, wrapped as `kind`) both ways and expects the program's own
// making of pixels from the planes, into bytes and into the display's words, to give the
// decoder's blue-green-red pictures. Returns how many pixels differed by more than
// `tolerance` in any colour.
size_t PixelsOffTheDecoders(const std::vector<Bytes>& payloads, int width, int height,
                            sim::PayloadKind kind, int tolerance) {
  media::StreamDecoder toBitmap, toPlanes;
  EXPECT_EQ(toBitmap.Begin(width, height), 0);
  EXPECT_EQ(toPlanes.Begin(width, height), 0);
  media::DecodedPicture bitmap;
  bitmap.Resize(width, height);
  media::PlanarFrame planes;
  planes.Resize(width, height);
  platform::Bitmap made;
  made.Resize(width, height);
  std::vector<uint32_t> words(static_cast<size_t>(width) * height), widened(words.size());
  sim::WrapOptions options;
  options.kind = kind;
  options.pictureHeight = height;
  size_t off = 0;
  for (size_t i = 0; i < payloads.size(); ++i) {
    Bytes a = sim::WrapPayload(payloads[i].data(), payloads[i].size(), options);
    Bytes b = a;
    EXPECT_EQ(toBitmap.Decode(a.data(), a.size(), bitmap), 0) << "picture " << i;
    EXPECT_EQ(toPlanes.DecodePlanar(b.data(), b.size(), planes), 0) << "picture " << i;
    platform::PlanarToBgr(planes.View(), {0, 0, width, height}, made);
    platform::PlanarToWords(planes.View(), words.data(), static_cast<size_t>(width));
    platform::PlainWidenRow()(widened.data(), bitmap.pixels.data(), widened.size());
    for (size_t p = 0; p < words.size(); ++p) {
      bool near = words[p] == widened[p] || tolerance > 0;
      for (int c = 0; c < 3; ++c) {
        const int want = bitmap.pixels[3 * p + c];
        near = near && std::abs(made.pixels[3 * p + c] - want) <= tolerance &&
               std::abs(static_cast<int>((words[p] >> (8 * c)) & 0xFF) - want) <= tolerance;
      }
      off += !near;
    }
  }
  return off;
}

// On x86-64 libxvidcore's own arithmetic is known, and the program's is the same to the last
// bit, across the row: its vector part and the last pixels it works out more finely (where
// the row's width rounds down to 16, or its last two pixels). Elsewhere the decoder may
// round differently; it stays within a level.
TEST(PlanarDecode, PixelsMadeFromThePlanesAreTheDecodersOwn) {
#if defined(__x86_64__)
  constexpr int kTolerance = 0;
#else
  constexpr int kTolerance = 1;
#endif
  // A third-party test card with saturated colours, in both row orders.
  const std::vector<Bytes> card = tavix_test::SplitPictures(
      tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_176x144.m4v")));
  ASSERT_FALSE(card.empty());
  for (sim::PayloadKind kind : {sim::PayloadKind::kA, sim::PayloadKind::kLegacyTrailer}) {
    SCOPED_TRACE(static_cast<int>(kind));
    EXPECT_EQ(PixelsOffTheDecoders(card, kWidth, kHeight, kind, kTolerance), 0u);
  }
  // The simulator's camera at the recorders' widths and at widths that end the vector part
  // elsewhere (widths of 16n + 8 and 16n + 2).
  for (const auto& [width, height] : {std::pair{352, 288}, std::pair{320, 240}, std::pair{344, 96},
                                      std::pair{98, 64}, std::pair{130, 48}}) {
    SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera();
    camera->StartStream(0, width, height);
    std::vector<Bytes> payloads;
    for (int i = 0; i < 12; ++i) payloads.push_back(camera->NextFrame(0, width, height));
    EXPECT_EQ(PixelsOffTheDecoders(payloads, width, height, sim::PayloadKind::kA, kTolerance), 0u);
  }
}

}  // namespace
