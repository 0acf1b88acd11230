// The encoder's plain and vector forms write exactly the bytes of the reference encoder.
#include <gtest/gtest.h>

#include <vector>

#include "encode_helpers.h"
#include "media/jpeg/forward_dct.h"
#include "media/jpeg/jpeg_encoder.h"
#include "reference_jpeg.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;
using media::JpegEncoder;

struct Case {
  Content content;
  int width, height, quality;
};

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const Content contents[] = {Content::kPhoto, Content::kSynthetic, Content::kNoise,
                              Content::kExtremes};
  // The recorders' sizes, sizes with partial units on either edge, and the smallest ones.
  const int sizes[][2] = {{176, 144}, {352, 288}, {360, 240}, {720, 576}, {352, 240}, {176, 112},
                          {1, 1},     {2, 2},     {1, 37},    {37, 1},    {15, 15},   {16, 16},
                          {17, 17},   {18, 9},    {33, 47},   {100, 75},  {321, 241}};
  for (Content content : contents) {
    for (const auto& s : sizes) cases.push_back({content, s[0], s[1], 100});
  }
  for (int quality : {1, 10, 50, 75, 95}) {
    cases.push_back({Content::kPhoto, 176, 144, quality});
    cases.push_back({Content::kNoise, 35, 29, quality});
  }
  return cases;
}

TEST(JpegIdentity, PlainAndVectorFormsMatchTheReferenceByteForByte) {
  JpegEncoder plain, vector;
  uint32_t seed = 1;
  int quality = -1;
  for (const Case& c : Cases()) {
    SCOPED_TRACE(testing::Message() << jpegtest::ContentName(c.content) << " " << c.width << "x"
                                    << c.height << " q" << c.quality);
    if (c.quality != quality) {
      quality = c.quality;
      plain.Init(quality);
      vector.Init(quality);
      plain.SetVectorCode(JpegEncoder::VectorCode::kOff);
    }
    auto picture = jpegtest::MakePicture(c.content, c.width, c.height, seed++);
    std::vector<uint8_t> expected =
        jpegref::Encode(picture.pixels.data(), picture.Stride(), c.width, c.height, c.quality);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(jpegtest::EncodeWith(plain, picture), expected);
    EXPECT_EQ(jpegtest::EncodeWith(vector, picture), expected);
  }
}

// Rows padded to a multiple of four bytes, as in a device-independent bitmap, and a source
// taller than the picture (a bitmap that holds more rows than are encoded).
TEST(JpegIdentity, RowStrideAndLargerSourcesAreHonoured) {
  for (int width : {37, 90, 176}) {
    auto picture = jpegtest::MakePicture(Content::kPhoto, width, 40, 3);
    size_t stride = (static_cast<size_t>(width) * 3 + 3) / 4 * 4 + 8;
    std::vector<uint8_t> padded(stride * 50, 0xEE);
    for (int row = 0; row < 40; ++row) {
      std::copy_n(picture.Row(row), width * 3, padded.data() + row * stride);
    }
    std::vector<uint8_t> expected = jpegref::Encode(padded.data(), stride, width, 40, 100);
    for (auto mode : {JpegEncoder::VectorCode::kOff, JpegEncoder::VectorCode::kAuto}) {
      JpegEncoder encoder;
      encoder.Init(100);
      encoder.SetVectorCode(mode);
      std::vector<uint8_t> out(1 << 16);
      size_t length = 0;
      ASSERT_EQ(encoder.Encode(padded.data(), padded.size(), stride, out.data(), out.size(), width,
                               40, &length),
                1);
      out.resize(length);
      EXPECT_EQ(out, expected) << width;
      // The rows of the picture alone give the same file as the picture itself.
      EXPECT_EQ(jpegtest::EncodeWith(encoder, picture), expected) << width;
    }
  }
}

// Quantisation divides by multiplying; the reciprocals are exact for every dividend the
// transform can produce (below 2^15) and every divisor any quality gives.
TEST(JpegIdentity, QuantisationReciprocalsAreExact) {
  std::vector<bool> seen(65536);
  for (int quality = 1; quality <= 100; ++quality) {
    JpegEncoder encoder;
    encoder.Init(quality);
    for (const uint16_t* divisors : {encoder.LuminanceDivisors(), encoder.ChrominanceDivisors()}) {
      media::jpeg::QuantDivisors q = media::jpeg::MakeQuantDivisors(divisors);
      for (int i = 0; i < 64; ++i) {
        uint32_t d = q.divisor[i];
        ASSERT_GE(d, 1u);
        if (seen[d]) continue;
        seen[d] = true;
        for (uint32_t n = 0; n < 32768; ++n) {
          uint32_t exact = n / d;
          ASSERT_EQ((n * q.reciprocal32[i]) >> 32, exact) << n << "/" << d;
          // The 16-bit reciprocal is at most one short, which the vector form corrects.
          uint32_t approx = (n * q.reciprocal16[i]) >> 16;
          ASSERT_TRUE(approx == exact || approx + 1 == exact) << n << "/" << d;
        }
      }
    }
  }
}

}  // namespace
