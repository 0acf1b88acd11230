// The file JpegEncoder writes, segment by segment, and the tables it builds.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <vector>

#include "encode_helpers.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/jpeg/jpeg_tables.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;
using media::JpegEncoder;

void Append(std::vector<uint8_t>& out, std::initializer_list<int> bytes) {
  for (int b : bytes) out.push_back(static_cast<uint8_t>(b));
}

void AppendHuffman(std::vector<uint8_t>& out, int id,
                   const media::jpeg::HuffmanDefinition& definition) {
  Append(out, {0xFF, 0xC4, 0x00, 19 + definition.count, id});
  out.insert(out.end(), definition.bits + 1, definition.bits + 17);
  out.insert(out.end(), definition.values, definition.values + definition.count);
}

// Everything before the scan at quality 100, written out from the layout the recorder's
// viewers expect.
std::vector<uint8_t> ExpectedHeaders(int width, int height) {
  std::vector<uint8_t> h;
  Append(h, {0xFF, 0xD8});
  Append(h, {0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0x00, 0x01, 0x01, 0x01, 0x01, 0x2C, 0x01,
             0x2C, 0x00, 0x00});
  for (int table = 0; table < 2; ++table) {
    Append(h, {0xFF, 0xDB, 0x00, 0x43, table});
    h.insert(h.end(), 64, 1);
  }
  Append(h, {0xFF, 0xC0, 0x00, 0x11, 0x08, height >> 8, height & 0xFF, width >> 8, width & 0xFF,
             0x03, 0x01, 0x22, 0x00, 0x02, 0x11, 0x01, 0x03, 0x11, 0x01});
  AppendHuffman(h, 0x00, media::jpeg::kDcLuminanceHuffman);
  AppendHuffman(h, 0x10, media::jpeg::kAcLuminanceHuffman);
  AppendHuffman(h, 0x01, media::jpeg::kDcChrominanceHuffman);
  AppendHuffman(h, 0x11, media::jpeg::kAcChrominanceHuffman);
  Append(h, {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00, 0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00});
  return h;
}

struct Size {
  int width, height;
};

class JpegLayoutTest : public ::testing::TestWithParam<JpegEncoder::VectorCode> {
 protected:
  void SetUp() override {
    m_encoder.Init(100);
    m_encoder.SetVectorCode(GetParam());
  }
  JpegEncoder m_encoder;
};

// A flat grey picture is all zero after the level shift: each luma block is DC category 0
// ("00") and EOB ("1010"), each chroma block "00" and "00", so a unit is exactly the 32 bits
// 28 A2 8A 00 and the file is the headers, one such word per unit, and EOI.
TEST_P(JpegLayoutTest, FlatGreyFileIsHeadersThenOneDcAndEobPerBlock) {
  for (Size size : {Size{16, 16}, Size{176, 144}, Size{360, 240}, Size{1, 1}, Size{17, 33}}) {
    SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
    auto picture = jpegtest::MakePicture(Content::kFlatGrey, size.width, size.height);
    std::vector<uint8_t> expected = ExpectedHeaders(size.width, size.height);
    int units = ((size.width + 15) / 16) * ((size.height + 15) / 16);
    for (int i = 0; i < units; ++i) Append(expected, {0x28, 0xA2, 0x8A, 0x00});
    Append(expected, {0xFF, 0xD9});
    EXPECT_EQ(jpegtest::EncodeWith(m_encoder, picture), expected);
  }
}

// One unit of flat grey one level above (below) the middle: the first luma block has DC 8
// (-8), category 4 ("101") with value bits 1000 (0111, the ones' complement), then EOB; the
// other blocks are as for the middle grey. The 37 bits are completed with three 1-bits.
TEST_P(JpegLayoutTest, DcValueBitsAndOneBitPadding) {
  struct Case {
    uint8_t grey;
    std::initializer_list<int> scan;
  };
  const Case cases[] = {{129, {0xB1, 0x45, 0x14, 0x50, 0x07}},
                        {127, {0xAF, 0x45, 0x14, 0x50, 0x07}}};
  for (const Case& c : cases) {
    media::DecodedPicture picture;
    picture.Resize(16, 16);
    std::fill(picture.pixels.begin(), picture.pixels.end(), c.grey);
    std::vector<uint8_t> expected = ExpectedHeaders(16, 16);
    Append(expected, c.scan);
    Append(expected, {0xFF, 0xD9});
    EXPECT_EQ(jpegtest::EncodeWith(m_encoder, picture), expected) << int(c.grey);
  }
}

TEST_P(JpegLayoutTest, HeadersOfADetailedPictureFollowTheLayoutAndTheFileEndsWithEoi) {
  auto picture = jpegtest::MakePicture(Content::kPhoto, 352, 288);
  std::vector<uint8_t> file = jpegtest::EncodeWith(m_encoder, picture);
  std::vector<uint8_t> expected = ExpectedHeaders(352, 288);
  ASSERT_GT(file.size(), expected.size() + 2);
  EXPECT_EQ(std::vector<uint8_t>(file.begin(), file.begin() + expected.size()), expected);
  EXPECT_EQ(file[file.size() - 2], 0xFF);
  EXPECT_EQ(file[file.size() - 1], 0xD9);
  // In the scan every 0xFF is followed by a stuffed 0x00.
  for (size_t i = expected.size(); i + 2 < file.size(); ++i) {
    if (file[i] == 0xFF) {
      ASSERT_EQ(file[i + 1], 0x00) << "at " << i;
    }
  }
}

// A unit sticking out on the right repeats the last real pixel of each row, and rows below
// the picture repeat its last row: the scan equals that of the picture padded by hand.
TEST_P(JpegLayoutTest, EdgeUnitsRepeatTheLastColumnAndRow) {
  auto picture = jpegtest::MakePicture(Content::kPhoto, 360, 235, 7);
  media::DecodedPicture padded;
  padded.Resize(368, 240);
  for (int y = 0; y < 240; ++y) {  // picture rows, top first
    const uint8_t* src = picture.Row(picture.height - 1 - std::min(y, picture.height - 1));
    uint8_t* dst = padded.Row(padded.height - 1 - y);
    for (int x = 0; x < 368; ++x) std::copy_n(src + 3 * std::min(x, 359), 3, dst + 3 * x);
  }
  std::vector<uint8_t> a = jpegtest::EncodeWith(m_encoder, picture);
  std::vector<uint8_t> b = jpegtest::EncodeWith(m_encoder, padded);
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  // Only the size in SOF0 differs (bytes 163..166 of the headers).
  const size_t sof_size = 2 + 18 + 69 * 2 + 5;
  for (size_t i = 0; i < a.size(); ++i) {
    if (i >= sof_size && i < sof_size + 4) continue;
    ASSERT_EQ(a[i], b[i]) << "at " << i;
  }
  EXPECT_EQ(a[sof_size], 235 >> 8);
  EXPECT_EQ(a[sof_size + 1], 235 & 0xFF);
  EXPECT_EQ(b[sof_size + 3], 368 & 0xFF);
}

TEST_P(JpegLayoutTest, TwoEncodesOfOnePictureWithOneContextAreIdentical) {
  auto photo = jpegtest::MakePicture(Content::kPhoto, 176, 144);
  auto other = jpegtest::MakePicture(Content::kSynthetic, 352, 288);
  std::vector<uint8_t> first = jpegtest::EncodeWith(m_encoder, photo);
  jpegtest::EncodeWith(m_encoder, other);  // leaves predictors and bits behind, if kept
  std::vector<uint8_t> second = jpegtest::EncodeWith(m_encoder, photo);
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first, second);
}

INSTANTIATE_TEST_SUITE_P(BothForms, JpegLayoutTest,
                         ::testing::Values(JpegEncoder::VectorCode::kOff,
                                           JpegEncoder::VectorCode::kAuto));

// The quantisation and Huffman segments are the standard ones: libjpeg-turbo, asked for the
// same quality and 4:2:0, writes byte-identical DQT, SOF0, DHT and SOS segments.
TEST(JpegTables, SegmentsMatchLibjpegTurboAtEveryQuality) {
  auto picture = jpegtest::MakePicture(Content::kPhoto, 48, 32);
  tjhandle handle = tjInitCompress();
  ASSERT_NE(handle, nullptr);
  for (int quality : {1, 10, 25, 49, 50, 51, 75, 90, 99, 100}) {
    SCOPED_TRACE(quality);
    unsigned char* theirs = nullptr;
    unsigned long their_size = 0;
    ASSERT_EQ(
        tjCompress2(handle, picture.pixels.data(), picture.width, picture.Stride(), picture.height,
                    TJPF_BGR, &theirs, &their_size, TJSAMP_420, quality, TJFLAG_BOTTOMUP),
        0)
        << tjGetErrorStr2(handle);
    std::vector<uint8_t> their_file(theirs, theirs + their_size);
    tjFree(theirs);
    JpegEncoder encoder;
    encoder.Init(quality);
    std::vector<uint8_t> ours = jpegtest::EncodeWith(encoder, picture);

    auto pick = [](const std::vector<jpegtest::Segment>& all) {
      std::vector<std::vector<uint8_t>> kept;
      for (const auto& s : all) {
        if (s.marker == 0xDB || s.marker == 0xC0 || s.marker == 0xC4 || s.marker == 0xDA) {
          kept.push_back(s.bytes);
        }
      }
      return kept;
    };
    auto their_segments = pick(jpegtest::HeaderSegments(their_file));
    auto our_segments = pick(jpegtest::HeaderSegments(ours));
    ASSERT_EQ(our_segments.size(), 8u);  // 2 DQT, SOF0, 4 DHT, SOS
    EXPECT_EQ(our_segments, their_segments);
  }
  tjDestroy(handle);
}

TEST(JpegTables, QualityIsClampedAndScaled) {
  struct Case {
    int quality, effective;
    uint32_t scale;
  };
  const Case cases[] = {{0, 1, 5000}, {-5, 1, 5000}, {1, 1, 5000},  {49, 49, 102}, {50, 50, 100},
                        {75, 75, 50}, {100, 100, 0}, {101, 100, 0}, {1000, 100, 0}};
  for (const Case& c : cases) {
    JpegEncoder encoder;
    encoder.Init(c.quality);
    EXPECT_EQ(encoder.Quality(), c.effective) << c.quality;
    EXPECT_EQ(encoder.Scale(), c.scale) << c.quality;
  }
  JpegEncoder q100;
  q100.Init(100);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(q100.LuminanceTable()[i], 1);
    ASSERT_EQ(q100.ChrominanceTable()[i], 1);
  }
}

// Divisors are (a * q + 1024) >> 11 with a the transform's scale at that position: 16384,
// 22725, 21407, 19266, 16384, 12873, 8867, 4520 along the first row and 1247 in the corner.
TEST(JpegTables, DivisorsFoldTheTransformScale) {
  const int first_row[8] = {16384, 22725, 21407, 19266, 16384, 12873, 8867, 4520};
  for (int quality : {100, 50, 20}) {
    JpegEncoder encoder;
    encoder.Init(quality);
    for (int c = 0; c < 8; ++c) {
      EXPECT_EQ(encoder.LuminanceDivisors()[c],
                (first_row[c] * encoder.LuminanceTable()[c] + 1024) >> 11);
      EXPECT_EQ(encoder.ChrominanceDivisors()[c],
                (first_row[c] * encoder.ChrominanceTable()[c] + 1024) >> 11);
    }
    EXPECT_EQ(encoder.LuminanceDivisors()[63], (1247 * encoder.LuminanceTable()[63] + 1024) >> 11);
  }
  JpegEncoder q100;
  q100.Init(100);
  const uint16_t expected[8] = {8, 11, 10, 9, 8, 6, 4, 2};
  for (int c = 0; c < 8; ++c) EXPECT_EQ(q100.LuminanceDivisors()[c], expected[c]);
  EXPECT_EQ(q100.LuminanceDivisors()[63], 1);
}

// A few codes of the Annex K tables, as printed there.
TEST(JpegTables, HuffmanCodesComeFromBitsAndValues) {
  JpegEncoder encoder;
  encoder.Init(100);
  struct Case {
    JpegEncoder::HuffmanIndex table;
    int symbol;
    uint32_t code;
    int length;
  };
  const Case cases[] = {
      {JpegEncoder::kDcLuminance, 0, 0b00, 2},
      {JpegEncoder::kDcLuminance, 1, 0b010, 3},
      {JpegEncoder::kDcLuminance, 11, 0b111111110, 9},
      {JpegEncoder::kDcChrominance, 0, 0b00, 2},
      {JpegEncoder::kDcChrominance, 11, 0b11111111110, 11},
      {JpegEncoder::kAcLuminance, 0x00, 0b1010, 4},
      {JpegEncoder::kAcLuminance, 0x01, 0b00, 2},
      {JpegEncoder::kAcLuminance, 0xF0, 0b11111111001, 11},
      {JpegEncoder::kAcLuminance, 0x0A, 0b1111111110000011, 16},
      {JpegEncoder::kAcLuminance, 0xFA, 0b1111111111111110, 16},
      {JpegEncoder::kAcChrominance, 0x00, 0b00, 2},
      {JpegEncoder::kAcChrominance, 0xF0, 0b1111111010, 10},
      {JpegEncoder::kAcChrominance, 0xFA, 0b1111111111111110, 16},
  };
  for (const Case& c : cases) {
    const media::JpegHuffmanTable& t = encoder.Huffman(c.table);
    EXPECT_EQ(t.code[c.symbol], c.code) << c.table << " " << c.symbol;
    EXPECT_EQ(t.length[c.symbol], c.length) << c.table << " " << c.symbol;
  }
  // Sizes the baseline tables do not code.
  EXPECT_EQ(encoder.Huffman(JpegEncoder::kAcLuminance).length[0x0B], 0);
  EXPECT_EQ(encoder.Huffman(JpegEncoder::kDcLuminance).length[12], 0);
}

}  // namespace
