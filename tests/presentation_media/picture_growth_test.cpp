// A recorder that goes over to a larger picture than the one set up: the presentation sets up
// again at the size the stream announces and keeps showing pictures, on the plain ring road
// and the tagged media road, up to the largest size it can hold.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "live/session_threads.h"
#include "liveview/presentation/presenter.h"
#include "media/decode/stream_decoder.h"
#include "media/decode/vol_header.h"
#include "platform/window/headless_window.h"
#include "sim/camera/synthetic_camera.h"
#include "tests/presentation_media/picture_input.h"

namespace {

using Bytes = std::vector<uint8_t>;

using presentation_test::Road;

// As after a plain connect: 176 x 144 set up, the stream running. The tagged header always
// says 176 x 144 (format 21), as a recorder does that has changed its picture without
// changing the format byte.
struct Presentation : presentation_test::Presentation {
  explicit Presentation(Road r)
      : presentation_test::Presentation(r, live::kFormat176x144, 176, 144, {480, 640}) {}
};

// The picture the tagged road shows for format 21: every odd memory row repeats the row below.
void DoubleLines(media::DecodedPicture& picture) {
  for (int k = 0; k < picture.height / 2; ++k) {
    std::memcpy(picture.Row(2 * k + 1), picture.Row(2 * k), static_cast<size_t>(picture.width) * 3);
  }
}

sim::SyntheticCameraOptions CameraOptions() {
  sim::SyntheticCameraOptions options;
  // Coarse enough that a 352 x 288 key frame fits one slot of the plain stream ring.
  options.quantiser = 10;
  return options;
}

TEST(PictureGrowth, LargerPicturesAreSetUpForAndShownOnBothRoads) {
  for (Road road : {Road::kPlainRing, Road::kTaggedMedia}) {
    SCOPED_TRACE(road == Road::kPlainRing ? "plain ring" : "tagged media");
    Presentation p(road);
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera(CameraOptions());
    media::StreamDecoder small, large;  // references at each size
    ASSERT_EQ(small.Begin(176, 144), 0);
    ASSERT_EQ(large.Begin(352, 288), 0);
    media::DecodedPicture expected;

    expected.Resize(176, 144);
    for (int i = 0; i < 2; ++i) {
      Bytes coded = camera->NextFrame(0, 176, 144);
      p.Show(coded);
      ASSERT_EQ(small.Decode(coded.data(), coded.size(), expected), 0);
    }
    if (road == Road::kTaggedMedia) DoubleLines(expected);
    EXPECT_EQ(p.presenter->PictureCopy().pixels, expected.pixels);

    expected.Resize(352, 288);
    for (int i = 0; i < 3; ++i) {
      SCOPED_TRACE("352 x 288 picture " + std::to_string(i));
      Bytes coded = camera->NextFrame(0, 352, 288);
      p.Show(coded);
      ASSERT_EQ(large.Decode(coded.data(), coded.size(), expected), 0);
      const platform::Bitmap shown = p.presenter->PictureCopy();
      ASSERT_EQ(shown.width, 352);
      ASSERT_EQ(shown.height, 288);
      // The first of them, which announced the size, is shown too: nothing is lost.
      EXPECT_EQ(shown.pixels, expected.pixels);
    }
    EXPECT_EQ(p.presenter->PicturesDecoded(), 5u);
  }
}

// Rewrites the width that the video object layer header in payload[from..) announces.
void AnnounceWidth(Bytes& payload, size_t from, int width) {
  const media::StartCode vol = media::FindVolOrVop(payload.data() + from, payload.size() - from);
  ASSERT_EQ(vol.kind, media::StartCodeKind::kVol);
  uint8_t* header = payload.data() + from + vol.offset;
  const size_t size = payload.size() - from - vol.offset;
  const auto before = media::ParseVolHeader(header, size);
  ASSERT_TRUE(before && before->rectangular);
  // 13 bits of width, a marker bit, 13 bits of height and a marker bit end at extensionBit.
  const size_t first = before->extensionBit - 28;
  for (int i = 0; i < 13; ++i) {
    const size_t bit = first + static_cast<size_t>(i);
    const uint8_t mask = static_cast<uint8_t>(0x80 >> (bit % 8));
    if ((width >> (12 - i)) & 1) {
      header[bit / 8] |= mask;
    } else {
      header[bit / 8] &= static_cast<uint8_t>(~mask);
    }
  }
  const auto after = media::ParseVolHeader(header, size);
  ASSERT_TRUE(after);
  ASSERT_EQ(after->width, width);
  ASSERT_EQ(after->height, before->height);
}

TEST(PictureGrowth, ASizeBeyondTheLargestIsNotSetUpAndLaterPicturesStillShow) {
  for (Road road : {Road::kPlainRing, Road::kTaggedMedia}) {
    SCOPED_TRACE(road == Road::kPlainRing ? "plain ring" : "tagged media");
    Presentation p(road);
    // Form D without a scramble key carries the bitstream unchanged after its five marker
    // bytes, so its header can be rewritten in place.
    sim::SyntheticCameraOptions options = CameraOptions();
    options.form = sim::PayloadKind::kD;
    std::unique_ptr<sim::PictureSource> camera = sim::MakeSyntheticCamera(options);
    p.Show(camera->NextFrame(0, 176, 144));
    ASSERT_EQ(p.presenter->PicturesDecoded(), 1u);
    const Bytes before = p.presenter->PictureCopy().pixels;

    camera->StartStream(0, 176, 144);
    Bytes oversize = camera->NextFrame(0, 176, 144);
    ASSERT_NO_FATAL_FAILURE(AnnounceWidth(oversize, 5, liveview::Presenter::kMaxPictureSide + 16));
    p.Show(oversize);
    EXPECT_EQ(p.presenter->PicturesDecoded(), 1u);
    EXPECT_EQ(p.presenter->PictureCopy().width, 176);
    EXPECT_EQ(p.presenter->PictureCopy().pixels, before);

    // The set-up was kept, so the next key frame that fits is shown.
    camera->StartStream(0, 176, 144);
    p.Show(camera->NextFrame(0, 176, 144));
    EXPECT_EQ(p.presenter->PicturesDecoded(), 2u);
    EXPECT_EQ(p.presenter->PictureCopy().width, 176);
  }
}

}  // namespace
