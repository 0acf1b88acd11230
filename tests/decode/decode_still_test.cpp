// Still pictures: JPEG into bottom-up bitmaps, scaled down to fit 640 x 480.
#include "media/decode/decode_still.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/image/image_decompressor.h"
#include "sim/camera/jpeg_still.h"
#include "tests/decode/clip_support.h"

namespace {

using tavix_test::Bytes;

// A JPEG picture whose top half is white and bottom half black (top row first in memory).
Bytes HalfWhite(int width, int height) {
  Bytes pixels(static_cast<size_t>(width) * height * 3, 0);
  std::fill(pixels.begin(), pixels.begin() + static_cast<size_t>(width) * (height / 2) * 3, 255);
  return sim::CompressJpeg(pixels.data(), width, height, 90);
}

uint8_t GreyAt(const platform::Bitmap& b, int x, int y) {
  // The middle byte of the pixel. The pictures are grey, so one channel stands for all three.
  return b.Row(y)[x * 3 + 1];
}

TEST(DecodeStill, MakesABottomUpBitmap) {
  const Bytes jpeg = HalfWhite(176, 144);
  std::unique_ptr<platform::Bitmap> slot;
  ASSERT_EQ(media::DecodeStill(jpeg.data(), jpeg.size(), slot), 1);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->width, 176);
  EXPECT_EQ(slot->height, 144);
  // A row takes 176 * 3 = 528 bytes, already a multiple of four, so this size would be the same
  // with rows padded to four bytes.
  EXPECT_EQ(slot->SizeBytes(), 176u * 144 * 3);
  // The picture's top (white) is the last row in memory: the top row on screen.
  EXPECT_GT(GreyAt(*slot, 10, 143), 240);
  EXPECT_LT(GreyAt(*slot, 10, 0), 15);
}

TEST(DecodeStill, ScalesLargePicturesDownToFit) {
  // The tighter limit sets the scale for both sides: 1000x300 shrinks by 0.64 to 640x192, and
  // 704x576 by 480/576 to 586.67, cut to 586. 352x288 already fits and is not enlarged.
  const struct {
    int width, height, fitWidth, fitHeight;
  } cases[] = {{640, 480, 640, 480},  {1280, 960, 640, 480}, {800, 600, 640, 480},
               {1000, 300, 640, 192}, {300, 1000, 144, 480}, {704, 576, 586, 480},
               {352, 288, 352, 288}};
  for (const auto& c : cases) {
    const Bytes jpeg = HalfWhite(c.width, c.height);
    std::unique_ptr<platform::Bitmap> slot;
    ASSERT_EQ(media::DecodeStill(jpeg.data(), jpeg.size(), slot), 1) << c.width;
    EXPECT_EQ(slot->width, c.fitWidth) << c.width << "x" << c.height;
    EXPECT_EQ(slot->height, c.fitHeight) << c.width << "x" << c.height;
    // Rows are counted from the bottom of the picture, so height - 3 lies in the white half and
    // row 2 in the black one, both far from the edge between them.
    EXPECT_GT(GreyAt(*slot, 2, slot->height - 3), 230) << c.width;
    EXPECT_LT(GreyAt(*slot, 2, 2), 25) << c.width;
  }
}

TEST(DecodeStill, DecodesThirdPartyJpeg) {
  const std::string path = testing::TempDir() + "tavix_still_test.jpg";
  const std::string command =
      "ffmpeg -v error -nostdin -y -f lavfi -i "
      "testsrc=size=960x720 -frames:v 1 '" +
      path + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) GTEST_SKIP() << "ffmpeg is not available";
  const Bytes jpeg = tavix_test::ReadFileBytes(path);
  // The bytes are already in memory, so the file goes before an assertion can leave the test
  // early.
  std::remove(path.c_str());
  std::unique_ptr<platform::Bitmap> slot;
  ASSERT_EQ(media::DecodeStill(jpeg.data(), jpeg.size(), slot), 1);
  EXPECT_EQ(slot->width, 640);
  EXPECT_EQ(slot->height, 480);
}

TEST(DecodeStill, WithoutPictureDataTheSlotIsEmptied) {
  const Bytes jpeg = HalfWhite(64, 48);
  Bytes broken = jpeg;
  // Byte 2 follows the two-byte start marker and is the 0xFF that opens the next marker; the flip
  // turns it into 0.
  broken[2] ^= 0xFF;  // no longer a JPEG marker
  const struct {
    const char* name;
    const uint8_t* data;
    size_t size;
  } cases[] = {{"no data", nullptr, 0},
               {"empty", jpeg.data(), 0},
               {"not a JPEG", broken.data(), broken.size()},
               {"header only", jpeg.data(), 20}};
  for (const auto& c : cases) {
    // The slot starts out holding a bitmap, because an empty one could not show that a failed
    // decode clears it.
    std::unique_ptr<platform::Bitmap> slot = std::make_unique<platform::Bitmap>();
    slot->Resize(8, 8);
    EXPECT_EQ(media::DecodeStill(c.data, c.size, slot), 0) << c.name;
    EXPECT_FALSE(slot) << c.name;
  }
}

TEST(DecodeStill, TruncatedPictureIsDecodedAsFarAsItGoes) {
  const Bytes jpeg = HalfWhite(176, 144);
  std::unique_ptr<platform::Bitmap> slot;
  // JPEG data runs from the top row down, so the missing last 60 bytes cost the bottom of the
  // picture. The call still returns 1, and only the top is checked for its colour.
  ASSERT_EQ(media::DecodeStill(jpeg.data(), jpeg.size() - 60, slot), 1);
  EXPECT_EQ(slot->width, 176);
  EXPECT_GT(GreyAt(*slot, 10, 143), 240);  // the top rows arrived
}

TEST(ImageDecompressor, FitKeepsTheAspectRatio) {
  int w = 0;
  int h = 0;
  // The width sets the scale, 640 / 6400 = 0.1, which leaves a height of exactly 1.
  platform::FitWithin(6400, 10, 640, 480, &w, &h);
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 1);
  platform::FitWithin(100, 100, 640, 480, &w, &h);
  EXPECT_EQ(w, 100);
  EXPECT_EQ(h, 100);
}

}  // namespace
