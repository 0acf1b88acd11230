// JpegEncoder never writes past its destination and refuses what it cannot encode.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "encode_helpers.h"
#include "media/jpeg/jpeg_encoder.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;
using media::JpegEncoder;

class JpegBoundsTest : public ::testing::TestWithParam<JpegEncoder::VectorCode> {
 protected:
  void SetUp() override {
    m_encoder.Init(100);
    m_encoder.SetVectorCode(GetParam());
  }
  JpegEncoder m_encoder;
};

// Every capacity short of the file fails without a write past the buffer (each buffer is
// exactly `capacity` bytes on the heap, so AddressSanitizer sees any overrun); the exact size
// succeeds with the same bytes.
TEST_P(JpegBoundsTest, DestinationTooSmallReturnsZeroWithoutWritingPastIt) {
  auto picture = jpegtest::MakePicture(Content::kPhoto, 48, 40, 5);
  std::vector<uint8_t> whole = jpegtest::EncodeWith(m_encoder, picture);
  ASSERT_FALSE(whole.empty());
  std::vector<size_t> capacities = {
      0, 1, 2, 100, 622, 623, 624, 700, whole.size() - 3, whole.size() - 2, whole.size() - 1};
  for (size_t c = 630; c < whole.size(); c += 37) capacities.push_back(c);
  for (size_t capacity : capacities) {
    SCOPED_TRACE(capacity);
    auto buffer = std::make_unique<uint8_t[]>(capacity ? capacity : 1);
    size_t length = 999;
    EXPECT_EQ(m_encoder.Encode(picture, buffer.get(), capacity, &length), 0);
    EXPECT_EQ(length, 0u);
  }
  EXPECT_EQ(jpegtest::EncodeWith(m_encoder, picture, whole.size()), whole);
}

// The callers give width x height x 2 bytes; random detail at quality 100 needs more, and the
// snapshot then fails instead of overrunning the buffer.
TEST_P(JpegBoundsTest, NoiseDoesNotFitTheCallersBufferAndFails) {
  auto picture = jpegtest::MakePicture(Content::kNoise, 176, 144);
  size_t capacity = 176 * 144 * 2;
  auto buffer = std::make_unique<uint8_t[]>(capacity);
  size_t length = 1;
  EXPECT_EQ(m_encoder.Encode(picture, buffer.get(), capacity, &length), 0);
  EXPECT_EQ(length, 0u);
  // An ordinary picture fits easily.
  auto photo = jpegtest::MakePicture(Content::kPhoto, 176, 144);
  EXPECT_EQ(m_encoder.Encode(photo, buffer.get(), capacity, &length), 1);
  EXPECT_GT(length, 623u);
  EXPECT_LT(length, capacity);
}

INSTANTIATE_TEST_SUITE_P(BothForms, JpegBoundsTest,
                         ::testing::Values(JpegEncoder::VectorCode::kOff,
                                           JpegEncoder::VectorCode::kAuto));

TEST(JpegInput, RefusesWhatItCannotEncode) {
  JpegEncoder encoder;
  std::vector<uint8_t> source(64 * 64 * 3, 100);
  std::vector<uint8_t> out(100000);
  size_t length = 7;
  // Not initialised yet.
  EXPECT_EQ(
      encoder.Encode(source.data(), source.size(), 64 * 3, out.data(), out.size(), 64, 64, &length),
      0);
  EXPECT_EQ(length, 0u);
  encoder.Init(100);

  struct Case {
    const char* what;
    const uint8_t* source;
    size_t source_size, stride;
    uint8_t* destination;
    int width, height;
  };
  const Case cases[] = {
      {"no source", nullptr, source.size(), 192, out.data(), 64, 64},
      {"no destination", source.data(), source.size(), 192, nullptr, 64, 64},
      {"zero width", source.data(), source.size(), 192, out.data(), 0, 64},
      {"zero height", source.data(), source.size(), 192, out.data(), 64, 0},
      {"negative width", source.data(), source.size(), 192, out.data(), -16, 64},
      {"width beyond SOF0", source.data(), source.size(), 192, out.data(), 65536, 1},
      {"stride shorter than a row", source.data(), source.size(), 189, out.data(), 64, 64},
      {"source one byte short", source.data(), source.size() - 1, 192, out.data(), 64, 64},
      {"source of fewer rows", source.data(), source.size(), 192, out.data(), 64, 65},
      {"stride overflowing the source", source.data(), source.size(), size_t(1) << 62, out.data(),
       64, 64},
  };
  for (const Case& c : cases) {
    length = 7;
    EXPECT_EQ(encoder.Encode(c.source, c.source_size, c.stride, c.destination, out.size(), c.width,
                             c.height, &length),
              0)
        << c.what;
    EXPECT_EQ(length, 0u) << c.what;
  }
  EXPECT_EQ(
      encoder.Encode(source.data(), source.size(), 192, out.data(), out.size(), 64, 64, nullptr),
      0);
  // A source of exactly the rows it needs (the last row without its padding) is fine.
  std::vector<uint8_t> padded(200 * 63 + 192, 100);
  EXPECT_EQ(
      encoder.Encode(padded.data(), padded.size(), 200, out.data(), out.size(), 64, 64, &length),
      1);
  EXPECT_GT(length, 0u);
}

}  // namespace
