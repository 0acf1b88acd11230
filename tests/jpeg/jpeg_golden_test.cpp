// Pinned fingerprints of the encoder's files: any change of the bytes shows up here. The
// reference and the decoders vouch for the pinned output; a deliberate change of the encoder
// must update these together with a new look at the decoded pictures.
#include <gtest/gtest.h>

#include "encode_helpers.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/planar_picture.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;
using media::JpegEncoder;
using media::RowRepeat;

// Encodes generated pictures and compares each file's length and 64-bit FNV-1a hash with pinned
// values. One table covers BGR pictures at quality 100, one BGR pictures over several qualities,
// and one planar frames with their row repeats. Every row runs with vector code off and on auto
// against the same pin, so the two settings must also agree byte for byte. Within a mode one
// encoder serves all rows in turn, so state left over from an earlier picture or quality would
// show up as a changed hash.
constexpr JpegEncoder::VectorCode kModes[] = {JpegEncoder::VectorCode::kOff,
                                              JpegEncoder::VectorCode::kAuto};

struct Golden {
  Content content;
  int width, height;
  size_t length;
  // Sixteen lowercase hexadecimal digits, compared as text with what Fnv1a64 returns.
  const char* fnv1a64;
};

// The files are 4:2:0, coded in units of 16 x 16 pixels. A width of 360 is 22.5 units, so that row
// also pins how the right edge is filled up; the other sizes are whole units.
const Golden kGolden[] = {
    {Content::kPhoto, 176, 144, 20936, "dc4fa1e0a284522c"},
    {Content::kPhoto, 360, 240, 68097, "f97bd03c35d3077c"},
    {Content::kSynthetic, 352, 288, 96518, "9aa98efc04266416"},
    {Content::kNoise, 64, 48, 7018, "3d3f64f5df14d667"},
    {Content::kExtremes, 64, 64, 2404, "220786c680767889"},
};

TEST(JpegGolden, OutputMatchesPinnedFingerprints) {
  for (auto mode : kModes) {
    JpegEncoder encoder;
    encoder.Init(100);
    encoder.SetVectorCode(mode);
    for (const Golden& g : kGolden) {
      SCOPED_TRACE(testing::Message()
                   << jpegtest::ContentName(g.content) << " " << g.width << "x" << g.height);
      std::vector<uint8_t> file =
          jpegtest::EncodeWith(encoder, jpegtest::MakePicture(g.content, g.width, g.height));
      // Neither check stops the test, so one run reports the new length and hash of all rows that
      // changed.
      EXPECT_EQ(file.size(), g.length);
      EXPECT_EQ(jpegtest::Fnv1a64(file), g.fnv1a64);
    }
  }
}

// Lower qualities give other divisors, so other quotients, runs and code lengths.
struct QualityGolden {
  Content content;
  int width, height;
  int quality;
  size_t length;
  const char* fnv1a64;
};

// The 65 x 33 noise reaches one pixel past whole units in both directions, and 200 x 120 ends in
// half units. For the same picture the length grows with the quality, from 2320 bytes at 1 to
// 76192 at 100 for the photo, a quick check on newly pinned numbers.
const QualityGolden kQualityGolden[] = {
    {Content::kPhoto, 352, 288, 1, 2320, "d9241c1c9282d752"},
    {Content::kPhoto, 352, 288, 50, 8908, "b3596e13f182ad47"},
    {Content::kPhoto, 352, 288, 75, 12460, "b9223f31dbce9c36"},
    {Content::kPhoto, 352, 288, 100, 76192, "ea7bf37e80a8f3ac"},
    {Content::kSynthetic, 200, 120, 1, 2768, "2baf7663bd578e31"},
    {Content::kSynthetic, 200, 120, 50, 7826, "154a4438639837d6"},
    {Content::kSynthetic, 200, 120, 75, 10401, "ab56508c01a61e8f"},
    {Content::kNoise, 65, 33, 1, 851, "7f70377d2f627cc1"},
    {Content::kNoise, 65, 33, 50, 1965, "701672093269050f"},
    {Content::kNoise, 65, 33, 75, 2450, "d3b6db333e076644"},
    {Content::kExtremes, 64, 64, 1, 1196, "4154e95765e0da37"},
    {Content::kExtremes, 64, 64, 50, 1599, "19b9c559d94ba64a"},
    {Content::kExtremes, 64, 64, 75, 1745, "94ab7f416a31901e"},
};

TEST(JpegGolden, EveryQualityMatchesPinnedFingerprints) {
  for (auto mode : kModes) {
    JpegEncoder encoder;
    encoder.SetVectorCode(mode);
    for (const QualityGolden& g : kQualityGolden) {
      SCOPED_TRACE(testing::Message()
                   << jpegtest::ContentName(g.content) << " " << g.width << "x" << g.height << " q"
                   << g.quality << " vector " << (mode == JpegEncoder::VectorCode::kAuto));
      // Each row sets its own quality on the encoder already in use, so Init must replace
      // everything derived from the last one: the fifth row drops from 100 back to 1.
      encoder.Init(g.quality);
      std::vector<uint8_t> file =
          jpegtest::EncodeWith(encoder, jpegtest::MakePicture(g.content, g.width, g.height));
      EXPECT_EQ(file.size(), g.length);
      EXPECT_EQ(jpegtest::Fnv1a64(file), g.fnv1a64);
    }
  }
}

// Planes taken byte for byte from a test picture's blue, green and red, so that they reach
// past the limited range at both ends and the widening clamps.
media::PlanarFrame PlanesOf(Content content, int width, int height, RowRepeat repeat) {
  const media::DecodedPicture picture = jpegtest::MakePicture(content, width, height);
  media::PlanarFrame frame;
  // Resize comes first: it settles the planes and the strides used below. The loops fill `height`
  // rows whatever the repeat is, so the repeat travels with the frame and is not applied here.
  frame.Resize(width, height, repeat);
  const size_t stride = static_cast<size_t>(picture.Stride());
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Pixels are stored blue, green, red, so + 1 picks green. Rows are copied in storage order
      // without a flip; changing that would change the planar pins.
      frame.Y()[y * frame.YStride() + x] = picture.pixels[y * stride + 3 * x + 1];
    }
  }
  // Chroma has half the size, rounded up: 37 x 21 gives 19 x 11 samples. The last one reads pixel
  // 36 of row 20, still inside the picture.
  for (int y = 0; y < (height + 1) / 2; ++y) {
    for (int x = 0; x < (width + 1) / 2; ++x) {
      // Takes the first pixel of each 2 x 2 group without averaging: two rows down and two pixels,
      // or 6 bytes, across per sample.
      const uint8_t* p = &picture.pixels[2 * y * stride + 6 * x];
      frame.Cb()[y * frame.ChromaStride() + x] = p[0];
      frame.Cr()[y * frame.ChromaStride() + x] = p[2];
    }
  }
  return frame;
}

struct PlanarGolden {
  Content content;
  int width, height;
  RowRepeat repeat;
  int quality;
  size_t length;
  const char* fnv1a64;
};

// The repeat is part of what is pinned: one row doubles its rows, one uses kEvenOverOdd, the
// others none. The odd 37 x 21 frames cover the rounded-up chroma planes.
const PlanarGolden kPlanarGolden[] = {
    {Content::kPhoto, 352, 288, RowRepeat::kNone, 1, 2394, "422a0228e688a85c"},
    {Content::kPhoto, 352, 288, RowRepeat::kNone, 50, 10626, "ff3ed07fb1c00daa"},
    {Content::kPhoto, 352, 288, RowRepeat::kNone, 75, 15428, "fba3ddd036a490d5"},
    {Content::kPhoto, 352, 288, RowRepeat::kNone, 100, 92339, "155b35803e342c96"},
    {Content::kSynthetic, 720, 288, RowRepeat::kDoubled, 75, 152182, "997a163fd5af9268"},
    {Content::kSynthetic, 176, 144, RowRepeat::kEvenOverOdd, 100, 31569, "d9d06bf37351c551"},
    {Content::kNoise, 37, 21, RowRepeat::kNone, 50, 1403, "c59a2951693085ca"},
    {Content::kNoise, 37, 21, RowRepeat::kNone, 100, 3502, "b581cb15568b0c35"},
    {Content::kExtremes, 64, 64, RowRepeat::kNone, 1, 1545, "d537f0b87f490bd4"},
    {Content::kExtremes, 64, 64, RowRepeat::kNone, 100, 5783, "205fa59f8ee49917"},
};

TEST(JpegGolden, PlanarOutputMatchesPinnedFingerprints) {
  for (auto mode : kModes) {
    JpegEncoder encoder;
    encoder.SetVectorCode(mode);
    for (const PlanarGolden& g : kPlanarGolden) {
      SCOPED_TRACE(testing::Message()
                   << jpegtest::ContentName(g.content) << " " << g.width << "x" << g.height
                   << " repeat " << static_cast<int>(g.repeat) << " q" << g.quality << " vector "
                   << (mode == JpegEncoder::VectorCode::kAuto));
      encoder.Init(g.quality);
      const media::PlanarFrame frame = PlanesOf(g.content, g.width, g.height, g.repeat);
      // Sized generously from the plane bytes, with 4096 more so that the headers fit even for the
      // smallest frame.
      std::vector<uint8_t> file(4096 + frame.bytes.size() * 8);
      size_t length = 0;
      // Stops the whole test on failure, because `length` is used next to cut the buffer to the
      // file; the hash must not take in the unused rest.
      ASSERT_EQ(encoder.EncodePlanar(frame.View(), file.data(), file.size(), &length), 1);
      file.resize(length);
      EXPECT_EQ(file.size(), g.length);
      EXPECT_EQ(jpegtest::Fnv1a64(file), g.fnv1a64);
    }
  }
}

}  // namespace
