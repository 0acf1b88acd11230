// The simulator's synthetic camera: every size and payload form decodes through
// StreamDecoder, upright, with the camera number readable where the pattern puts it.
#include "sim/camera/synthetic_camera.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <thread>
#include <vector>

#include "media/decode/decode_still.h"
#include "media/decode/payload_unwrap.h"
#include "media/decode/stream_decoder.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/tiny_font.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Options hands the same key and tag mask to the camera that the tests give to their decoders; the
// two sides must agree for a payload to decode.
constexpr uint8_t kKey = 0x96;
constexpr uint32_t kTagMask = 0x13572468;

struct Size {
  int width, height;
};
constexpr Size kSizes[] = {{176, 144}, {176, 112}, {352, 240}, {352, 288}, {720, 240}, {720, 288}};
constexpr sim::PayloadKind kKinds[] = {sim::PayloadKind::kA,
                                       sim::PayloadKind::kB,
                                       sim::PayloadKind::kC,
                                       sim::PayloadKind::kD,
                                       sim::PayloadKind::kLegacy,
                                       sim::PayloadKind::kLegacyChecksum,
                                       sim::PayloadKind::kLegacyTailChain,
                                       sim::PayloadKind::kLegacyTrailer};

// Brightness of screen pixel (x, y) of a bottom-up picture: screen row y is memory row
// height - 1 - y.
int ScreenGrey(const platform::Bitmap& picture, int x, int y) {
  // In a picture 288 high, screen row 20 is memory row 267.
  const uint8_t* p = picture.Row(picture.height - 1 - y) + x * 3;
  return (p[0] + p[1] + p[2]) / 3;
}

// Where a text of the pattern starts: the camera number or the clock.
enum class TextAt { kNumber, kClock };

// The share of font pixels of `label` that the picture shows as drawn (white where the glyph
// is set, dark where it is not), sampled at the centre of each font pixel.
double LabelMatch(const platform::Bitmap& picture, const std::string& label,
                  TextAt at = TextAt::kNumber) {
  // The layout follows from the size of the picture passed in, so a cell cut out of a split view
  // is measured as a picture of its own.
  const sim::PatternLayout l = sim::LayoutFor(picture.width, picture.height);
  const int originX = at == TextAt::kNumber ? l.numberX : l.clockX;
  const int originY = at == TextAt::kNumber ? l.numberY : l.clockY;
  int good = 0;
  int total = 0;
  for (size_t g = 0; g < label.size(); ++g) {
    for (int row = 0; row < sim::kGlyphHeight; ++row) {
      for (int col = 0; col < sim::kGlyphWidth; ++col) {
        // Half the scale moves the sample to the middle of the enlarged font pixel. At a scale of
        // 4 it spans offsets 0 to 3 and is read at 2, away from edges blurred by compression.
        const int x =
            originX + (static_cast<int>(g) * sim::kGlyphAdvance + col) * l.scaleX + l.scaleX / 2;
        const int y = originY + row * l.scaleY + l.scaleY / 2;
        const int grey = ScreenGrey(picture, x, y);
        // Greys from 96 to 160 count as wrong for set and unset pixels alike, so a washed-out
        // label scores low instead of matching by chance.
        good += sim::GlyphPixel(label[g], col, row) ? grey > 160 : grey < 96;
        ++total;
      }
    }
  }
  // `label` must not be empty: with nothing sampled this would be 0 / 0, and the result would pass
  // no comparison.
  return static_cast<double>(good) / total;
}

sim::SyntheticCameraOptions Options(sim::PayloadKind kind) {
  sim::SyntheticCameraOptions o;
  o.form = kind;
  o.scrambleKey = kKey;
  o.tagMask = kTagMask;
  o.maskBlock = true;
  o.taggedBlock = true;
  return o;
}

TEST(SyntheticCamera, EverySizeAndFormDecodesUprightWithItsNumber) {
  for (const Size size : kSizes) {
    for (const sim::PayloadKind kind : kKinds) {
      SCOPED_TRACE(testing::Message()
                   << size.width << "x" << size.height << " form " << static_cast<int>(kind));
      // Camera and decoder are made anew for each combination. Extended-header and flipped mode
      // stay on once switched, so a shared decoder would carry them from one form into the next.
      auto camera = sim::MakeSyntheticCamera(Options(kind));
      media::StreamDecoder decoder(kKey, kTagMask);
      ASSERT_EQ(decoder.Begin(size.width, size.height), 0);
      media::DecodedPicture picture;
      picture.Resize(size.width, size.height);
      for (int frame = 0; frame < 3; ++frame) {
        // Camera indexes start at 0 and labels at 1, so index 6 shows "07".
        Bytes payload = camera->NextFrame(6, size.width, size.height);
        ASSERT_FALSE(payload.empty());
        ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), picture), 0) << frame;
        // "07" at the top left of the screen; upside down it would not read.
        EXPECT_GE(LabelMatch(picture, "07"), 0.95) << frame;
        // "01" shares its first digit with the real label, so up to half of its font pixels fit
        // anyway. Staying below 0.9 shows that the measure can tell the numbers apart.
        EXPECT_LT(LabelMatch(picture, "01"), 0.9) << frame;
      }
      EXPECT_EQ(decoder.ExtendedHeaderMode(), sim::HasExtendedHeader(kind));
      EXPECT_EQ(decoder.FlippedMode(), sim::EncodesTopDown(kind));
    }
  }
}

TEST(SyntheticCamera, SplitViewsShowEachCameraInItsCell) {
  struct Split {
    int cells, side;
  } splits[] = {{4, 2}, {9, 3}, {16, 4}};
  for (const Split& split : splits) {
    SCOPED_TRACE(split.cells);
    const int width = 352, height = 288;
    auto camera = sim::MakeSyntheticCamera(Options(sim::PayloadKind::kA));
    media::StreamDecoder decoder(kKey, kTagMask);
    ASSERT_EQ(decoder.Begin(width, height), 0);
    media::DecodedPicture picture;
    picture.Resize(width, height);
    Bytes payload = camera->NextFrame(sim::SplitViewCamera(split.cells), width, height);
    ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), picture), 0);
    // Integer division: for nine cells this gives 117 by 96, and the last of the 352 columns
    // belongs to no cell.
    const int cw = width / split.side, ch = height / split.side;
    for (int i = 0; i < split.cells; ++i) {
      // Cut cell i (screen order, row-major) out of the bottom-up picture.
      media::DecodedPicture cell;
      cell.Resize(cw, ch);
      // In the nine-cell view, cell 5 is in column 2 of row 1, so left = 234 and top = 96.
      const int left = (i % split.side) * cw, top = (i / split.side) * ch;
      for (int y = 0; y < ch; ++y) {
        // Both pictures are bottom-up, so the screen row is turned twice, each time with the
        // height of its own picture.
        std::memcpy(cell.Row(ch - 1 - y), picture.Row(height - 1 - (top + y)) + left * 3, cw * 3);
      }
      EXPECT_GE(LabelMatch(cell, sim::CameraLabel(i)), 0.9) << "cell " << i;
    }
  }
}

TEST(SyntheticCamera, MasksCoverTheSameScreenAreaInEveryForm) {
  // The two forms store their rows in opposite order, yet one screen rectangle has to come out at
  // the same place in both.
  for (const sim::PayloadKind kind : {sim::PayloadKind::kA, sim::PayloadKind::kLegacyTrailer}) {
    sim::SyntheticCameraOptions o = Options(kind);
    o.masks = {{300, 20, 340, 50}};
    auto camera = sim::MakeSyntheticCamera(o);
    media::StreamDecoder decoder(kKey, kTagMask);
    ASSERT_EQ(decoder.Begin(352, 288), 0);
    media::DecodedPicture picture;
    picture.Resize(352, 288);
    Bytes payload = camera->NextFrame(0, 352, 288);
    ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), picture), 0);
    EXPECT_EQ(ScreenGrey(picture, 300, 20), 0);
    // Right and bottom are exclusive, so (339, 49) is the last masked pixel.
    EXPECT_EQ(ScreenGrey(picture, 339, 49), 0);
    // Only one of the two outside points has to show some brightness, as the pattern may be black
    // at the other.
    EXPECT_GT(ScreenGrey(picture, 341, 35) + ScreenGrey(picture, 320, 52), 0);
  }
}

// The coding type of the first picture in a form-D payload with key 0: 0 for a key frame.
int CodingType(Bytes payload) {
  const media::UnwrappedPayload u = media::UnwrapPayload(payload.data(), payload.size(), {});
  // The bound keeps payload[i + 4], the byte after the start code, inside the bitstream.
  for (size_t i = u.bitstreamOffset; i + 5 <= u.bitstreamOffset + u.bitstreamLength; ++i) {
    // 00 00 01 B6 starts a picture in MPEG-4 video, and the top two bits of the following byte are
    // its coding type: 0 for a key frame, 1 for a P frame.
    if (payload[i] == 0 && payload[i + 1] == 0 && payload[i + 2] == 1 && payload[i + 3] == 0xB6) {
      return payload[i + 4] >> 6;
    }
  }
  return -1;
}

TEST(SyntheticCamera, KeyFrameFirstThenPFramesWithAKeyFrameAtLeastEvery25) {
  sim::SyntheticCameraOptions o;
  o.form = sim::PayloadKind::kD;
  auto camera = sim::MakeSyntheticCamera(o);
  int sinceKey = -1;
  int keys = 0;
  for (int frame = 0; frame < 60; ++frame) {
    const int type = CodingType(camera->NextFrame(1, 176, 144));
    ASSERT_GE(type, 0);
    if (frame == 0) {
      EXPECT_EQ(type, 0);
    } else if (frame == 1) {
      EXPECT_EQ(type, 1);
    }
    // The first key frame sets this to 0 and each P frame adds one. Staying below 25 puts key
    // frames no more than 25 frames apart, so 60 frames hold at least three: at 0, by 25 and by
    // 50.
    sinceKey = type == 0 ? 0 : sinceKey + 1;
    keys += type == 0;
    EXPECT_LT(sinceKey, 25) << frame;
  }
  EXPECT_GE(keys, 3);
}

TEST(SyntheticCamera, EachCameraKeepsItsOwnStreamAcrossThreads) {
  auto camera = sim::MakeSyntheticCamera(Options(sim::PayloadKind::kB));
  constexpr int kCameras = 4;
  std::vector<double> match(kCameras, 0.0);
  std::vector<int> failures(kCameras, 0);
  std::vector<std::thread> threads;
  for (int c = 0; c < kCameras; ++c) {
    // `c` is captured by value because the loop goes on changing it. Everything else is shared by
    // reference: each thread writes only its own elements of `match` and `failures`, so these need
    // no lock, and the camera object is the one thing all threads call into.
    threads.emplace_back([&, c] {
      media::StreamDecoder decoder(kKey, kTagMask);
      decoder.Begin(176, 144);
      media::DecodedPicture picture;
      picture.Resize(176, 144);
      for (int frame = 0; frame < 30; ++frame) {
        Bytes payload = camera->NextFrame(c, 176, 144);
        failures[c] += decoder.Decode(payload.data(), payload.size(), picture) != 0;
      }
      match[c] = LabelMatch(picture, sim::CameraLabel(c));
    });
  }
  // Joining comes before the results are read, and before the vectors and the camera that the
  // threads refer to go away.
  for (auto& t : threads) t.join();
  for (int c = 0; c < kCameras; ++c) {
    EXPECT_EQ(failures[c], 0) << c;
    EXPECT_GE(match[c], 0.95) << c;
  }
}

TEST(SyntheticCamera, StillPicturesAreUprightJpeg) {
  auto camera = sim::MakeSyntheticCamera();
  const Bytes jpeg = camera->StillPicture(11, 352, 288);
  // This must be a fatal check, since the next lines index into the data. FF D8 is the marker
  // every JPEG file starts with.
  ASSERT_GT(jpeg.size(), 4u);
  EXPECT_EQ(jpeg[0], 0xFF);
  EXPECT_EQ(jpeg[1], 0xD8);
  std::unique_ptr<platform::Bitmap> slot;
  ASSERT_EQ(media::DecodeStill(jpeg.data(), jpeg.size(), slot), 1);
  EXPECT_GE(LabelMatch(*slot, "12"), 0.95);
}

TEST(SyntheticCamera, ShowsTheClock) {
  sim::SyntheticCameraOptions o = Options(sim::PayloadKind::kA);
  std::tm noon{};
  noon.tm_year = 107;
  noon.tm_mday = 31;
  noon.tm_hour = 23;
  noon.tm_min = 59;
  noon.tm_sec = 58;
  // mktime takes the fields as local time, so the label below is expected to read the same in
  // whichever time zone the test runs.
  const std::time_t at = std::mktime(&noon);
  // The clock is fixed and captured by value, so the time drawn does not depend on when the frame
  // is made.
  o.clock = [at] { return at; };
  auto camera = sim::MakeSyntheticCamera(o);
  media::StreamDecoder decoder(kKey, kTagMask);
  ASSERT_EQ(decoder.Begin(352, 288), 0);
  media::DecodedPicture picture;
  picture.Resize(352, 288);
  Bytes payload = camera->NextFrame(0, 352, 288);
  ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), picture), 0);
  EXPECT_GE(LabelMatch(picture, "23:59:58", TextAt::kClock), 0.95);
}

}  // namespace
