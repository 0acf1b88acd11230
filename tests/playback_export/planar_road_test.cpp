// The export's road from the decoder's planes straight to JPEG against the displayed road
// through the bitmap: for the same recorded pictures, files of the same size, upright, close
// to each other, with plain and vector code alike; masks painted in the planes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "media/decode/mask_area.h"
#include "media/decode/stream_decoder.h"
#include "media/jpeg/jpeg_encoder.h"
#include "playback/player.h"
#include "playback/stream_picture_decoder.h"
#include "tests/playback_export/picture_check.h"
#include "tests/playback_export/recorded_pictures.h"

namespace {

// Feeds recorded payloads to players and decoders and checks the planes that come out, both
// directly and after encoding them to JPEG. The main test gives each payload to a bitmap player
// and a planar player, encodes what each holds, then decodes both files to compare size, closeness
// and orientation. The other tests compare plane bytes before and after a call, to show that a
// refused picture writes nothing, or check every sample after a mask is painted. A player is set
// up with the recorded size before its first payload.
constexpr size_t kBefore = tavix_test::kPayloadRoomBefore;
constexpr size_t kAfter = tavix_test::kPayloadRoomAfter;
using tavix_test::Recording;

// Shows `payload` to `player` from a copy framed as the receive buffer frames it.
void Show(playback::RpbPlayer& player, const std::vector<uint8_t>& payload) {
  // A new copy is made for each call, so whatever one player does to its bytes cannot reach the
  // other player or the caller's payload.
  std::vector<uint8_t> framed(kBefore + payload.size() + kAfter, 0);
  std::memcpy(framed.data() + kBefore, payload.data(), payload.size());
  player.ShowPicture(framed.data() + kBefore, payload.size());
}

// Turns an encoder's result into a vector of exactly the bytes written. A failed encode becomes an
// empty vector, which DecodeJpegBytes refuses.
std::vector<uint8_t> Encoded(bool ok, std::vector<uint8_t> out, size_t length) {
  if (!ok) return {};
  out.resize(length);
  return out;
}

std::vector<uint8_t> EncodeBitmap(const platform::Bitmap& picture) {
  media::JpegEncoder encoder;
  encoder.Init(100);
  std::vector<uint8_t> out(picture.SizeBytes() + 4096);
  size_t length = 0;
  const bool ok = encoder.Encode(picture, out.data(), out.size(), &length) == 1;
  return Encoded(ok, std::move(out), length);
}

std::vector<uint8_t> EncodePlanes(const media::PlanarFrame& frame,
                                  media::JpegEncoder::VectorCode mode) {
  media::JpegEncoder encoder;
  encoder.Init(100);
  encoder.SetVectorCode(mode);
  const media::PlanarPicture picture = frame.View();
  // Sized by the height as shown, because a file can have more rows than the planes: 720 x 288 is
  // written as 576 rows, so the room is 720 * 576 * 3 + 4096 = 1248256 bytes.
  std::vector<uint8_t> out(static_cast<size_t>(picture.width) * picture.ShownHeight() * 3 + 4096);
  size_t length = 0;
  const bool ok = encoder.EncodePlanar(picture, out.data(), out.size(), &length) == 1;
  return Encoded(ok, std::move(out), length);
}

// Peak signal-to-noise ratio in decibels, higher meaning closer. Unequal sizes or empty input give
// 0, which fails a minimum. The limit of 40 used below allows a mean squared error of about 6.5,
// since 255 * 255 / 10^4 is 6.5.
double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size() || a.empty()) return 0;
  double sum = 0;
  for (size_t i = 0; i < a.size(); ++i) {
    const double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  // Identical pictures would divide by zero, so they get a fixed high score instead.
  if (sum == 0) return 99;
  return 10 * std::log10(255.0 * 255.0 * static_cast<double>(a.size()) / sum);
}

TEST(PlanarRoad, FilesMatchTheBitmapRoadUprightAtEveryRecordedSize) {
  struct Case {
    int width, height;
    int shownHeight;
    int rowRepeat;  // of the number box in the file
  };
  // The 720-wide field sizes come out with doubled lines, while 320 x 240 does not, so a height of
  // 240 alone must not cause doubling.
  const Case cases[] = {
      {352, 288, 288, 1}, {720, 576, 576, 1}, {720, 288, 576, 2},
      {720, 240, 480, 2}, {320, 240, 240, 1}, {176, 144, 144, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    playback::RpbPlayState bitmapPlay, planarPlay;
    playback::RpbPlayer bitmapPlayer(bitmapPlay, nullptr, playback::StreamPictureDecoders(),
                                     nullptr);
    playback::RpbPlayer planarPlayer(planarPlay, nullptr, playback::StreamPictureDecoders(),
                                     nullptr, playback::RpbPlayer::Output::kPlanar);
    bitmapPlayer.SetUp(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
    planarPlayer.SetUp(static_cast<uint32_t>(c.width), static_cast<uint32_t>(c.height));
    ASSERT_TRUE(planarPlayer.HasPicture());
    EXPECT_FALSE(planarPlayer.HasBitmap());

    int index = 0;
    for (const std::vector<uint8_t>& payload : Recording(c.width, c.height, 4)) {
      SCOPED_TRACE("picture " + std::to_string(index++));
      Show(bitmapPlayer, payload);
      Show(planarPlayer, payload);
      const std::vector<uint8_t> viaBitmap = EncodeBitmap(bitmapPlayer.Bitmap());
      const std::vector<uint8_t> viaPlanes =
          EncodePlanes(planarPlayer.Planar(), media::JpegEncoder::VectorCode::kAuto);
      // Checked before the comparison below, which two failed encodes would otherwise pass as
      // equal empty vectors.
      ASSERT_FALSE(viaPlanes.empty());
      // Switching the vector code off must give the same file byte for byte, not just a similar
      // picture.
      EXPECT_EQ(EncodePlanes(planarPlayer.Planar(), media::JpegEncoder::VectorCode::kOff),
                viaPlanes);

      tavix_test::DecodedJpeg fromBitmap, fromPlanes;
      ASSERT_TRUE(tavix_test::DecodeJpegBytes(viaBitmap, &fromBitmap));
      ASSERT_TRUE(tavix_test::DecodeJpegBytes(viaPlanes, &fromPlanes));
      ASSERT_EQ(fromPlanes.width, c.width);
      ASSERT_EQ(fromPlanes.height, c.shownHeight);
      ASSERT_EQ(fromBitmap.width, fromPlanes.width);
      ASSERT_EQ(fromBitmap.height, fromPlanes.height);
      EXPECT_GE(Psnr(fromBitmap.pixels, fromPlanes.pixels), 40.0);

      // The camera is 0 here because the box comparison counts from 0, while Recording's default
      // camera is 1.
      const double upright =
          tavix_test::NumberBoxDifference(fromPlanes, c.width, c.height, c.rowRepeat, 0, false);
      const double flipped =
          tavix_test::NumberBoxDifference(fromPlanes, c.width, c.height, c.rowRepeat, 0, true);
      EXPECT_LT(upright, 20.0);
      // The margin proves that the box can tell up from down. If the upright score is 5, the
      // flipped one must be above 25; a picture that matched both ways equally badly would fail.
      EXPECT_GT(flipped, upright + 20.0);
    }
    EXPECT_EQ(planarPlay.shown.load(), 4u);
  }
}

// A payload the decoder rejects leaves the planes as they were, like the bitmap.
TEST(PlanarRoad, RejectedPayloadKeepsThePreviousPlanes) {
  playback::RpbPlayState play;
  playback::RpbPlayer player(play, nullptr, playback::StreamPictureDecoders(), nullptr,
                             playback::RpbPlayer::Output::kPlanar);
  player.SetUp(352, 288);
  Show(player, Recording(352, 288, 1)[0]);
  // A copy of the bytes, so that it still holds the first picture after the second call.
  const std::vector<uint8_t> before = player.Planar().bytes;
  std::vector<uint8_t> garbage(400, 0x5A);
  Show(player, garbage);
  EXPECT_EQ(player.Planar().bytes, before);
  // The counter includes the rejected payload: two calls give 2 even though the planes changed
  // once.
  EXPECT_EQ(play.shown.load(), 2u);
}

// The planes are written only when they hold the configured size at their own strides, and
// only with a picture that fits it: anything else is refused with the planes untouched.
TEST(PlanarRoad, PlanesThatCannotHoldThePictureAreRefused) {
  struct Case {
    const char* what;
    int frameWidth, frameHeight;
    int recordedWidth, recordedHeight;  // of the payload
    size_t cutBytes;                    // taken off the frame's end
    bool decodes;
  };
  const Case cases[] = {
      {"the configured size", 352, 288, 352, 288, 0, true},
      {"larger planes", 360, 296, 352, 288, 0, true},
      {"a column narrower", 351, 288, 352, 288, 0, false},
      {"a row shorter", 352, 287, 352, 288, 0, false},
      {"a byte short", 352, 288, 352, 288, 1, false},
      {"no planes", 0, 0, 352, 288, 0, false},
      {"a larger recorded picture", 352, 288, 720, 576, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    media::StreamDecoder decoder;
    // Each case gets a new decoder begun at 352 x 288, so only the planes or the payload differ
    // from what it was configured for.
    ASSERT_EQ(decoder.Begin(352, 288), 0);
    media::PlanarFrame frame;
    frame.Resize(c.frameWidth, c.frameHeight);
    // The frame's width and height still claim the full size after the cut, so the byte-short case
    // is caught only by checking the length of the buffer. The cut must not exceed that length, as
    // the subtraction is unsigned.
    frame.bytes.resize(frame.bytes.size() - c.cutBytes);
    const std::vector<uint8_t> before = frame.bytes;
    std::vector<uint8_t> payload = Recording(c.recordedWidth, c.recordedHeight, 1)[0];
    std::vector<uint8_t> framed(kBefore + payload.size() + kAfter, 0);
    std::memcpy(framed.data() + kBefore, payload.data(), payload.size());
    const int result = decoder.DecodePlanar(framed.data() + kBefore, payload.size(), frame);
    EXPECT_EQ(result == 0, c.decodes);
    if (c.decodes) {
      // Catches a decode that reports success without writing anything.
      EXPECT_NE(frame.bytes, before);
    } else {
      EXPECT_EQ(frame.bytes, before);
    }
  }
}

TEST(PlanarRoad, MasksArePaintedBlackInThePlanes) {
  struct Case {
    media::MaskRect rect;
    // Left and top are inside the painted area; right and bottom are the first column and row
    // outside it.
    int lumaLeft, lumaRight, lumaTop, lumaBottom;          // luma painted 16
    int chromaLeft, chromaRight, chromaTop, chromaBottom;  // chroma painted 128
  };
  // Rectangles are given as left, top, right, bottom. Chroma has one sample for each 2 x 2 luma
  // square, so its near edges round down and its far edges round up: columns 3 to 7 become 1 to 4,
  // and rows 1 to 6 become 0 to 3.
  const Case cases[] = {
      {{2, 4, 6, 8}, 2, 6, 4, 8, 1, 3, 2, 4},
      // Odd edges: chroma squares that the rectangle only touches are painted too.
      {{3, 1, 7, 6}, 3, 7, 1, 6, 1, 4, 0, 3},
      // Clipped to the picture.
      {{-5, -5, 100, 3}, 0, 16, 0, 3, 0, 8, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect.left);
    media::PlanarFrame frame;
    frame.Resize(16, 12);
    // 200 differs from both painted values, 16 and 128, so a sample painted by mistake shows up as
    // clearly as one left out.
    std::fill(frame.bytes.begin(), frame.bytes.end(), uint8_t{200});
    std::vector<uint8_t> block(32 + 16, 0);
    block[8] = 1;  // one rectangle
    // The rectangle goes in after the first 32 bytes, in the last 16 of the block.
    std::memcpy(block.data() + 32, &c.rect, sizeof c.rect);
    media::MaskArea mask;
    mask.Take(block.data(), block.size());
    mask.PaintPlanar(frame.Y(), frame.YStride(), frame.Cb(), frame.Cr(), frame.ChromaStride(),
                     frame.width, frame.height);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool in = x >= c.lumaLeft && x < c.lumaRight && y >= c.lumaTop && y < c.lumaBottom;
        // Indexing with 16 here and 8 for chroma relies on a frame of this size having no padding
        // at the row ends.
        ASSERT_EQ(frame.Y()[y * 16 + x], in ? 16 : 200) << x << "," << y;
      }
    }
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const bool in =
            x >= c.chromaLeft && x < c.chromaRight && y >= c.chromaTop && y < c.chromaBottom;
        ASSERT_EQ(frame.Cb()[y * 8 + x], in ? 128 : 200) << x << "," << y;
        ASSERT_EQ(frame.Cr()[y * 8 + x], in ? 128 : 200) << x << "," << y;
      }
    }
  }
}

}  // namespace
