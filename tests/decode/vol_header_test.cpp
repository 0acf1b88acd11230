// The video object layer header reader and the in-place removal of the extended header bits.
#include "media/decode/vol_header.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "media/decode/vol_rewrite.h"
#include "sim/camera/vol_extension.h"
#include "sim/camera/xvid_encoder.h"
#include "tests/decode/clip_support.h"

namespace {

using tavix_test::Bytes;

// Writes header fields most significant bit first.
class BitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      if (m_bit % 8 == 0) m_bytes.push_back(0);
      if ((value >> i) & 1u) m_bytes.back() |= static_cast<uint8_t>(0x80u >> (m_bit % 8));
      ++m_bit;
    }
  }
  size_t Bit() const { return m_bit; }
  Bytes bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
  size_t m_bit = 0;
};

struct HeaderCase {
  std::string name;
  bool layerIdentifier;
  uint32_t aspect;
  bool controlParameters;
  bool vbv;
  uint32_t shape;
  uint32_t resolution;
  bool fixedRate;
  int fixedRateBits;
  int width;
  int height;
};

void PrintTo(const HeaderCase& c, std::ostream* os) {
  *os << c.name;
}

class VolFields : public testing::TestWithParam<HeaderCase> {};

// Builds a header with the case's optional fields, followed by the fields the decoder reads
// next, and checks that the reader finds the size and the bit after its marker.
TEST_P(VolFields, FindsTheSizeAndTheBitAfterItsMarker) {
  const HeaderCase& c = GetParam();
  BitWriter w;
  w.Put(0x00000120, 32);
  w.Put(0, 1);  // random_accessible_vol
  w.Put(1, 8);  // video_object_type_indication
  w.Put(c.layerIdentifier, 1);
  if (c.layerIdentifier) w.Put(0x2 << 3 | 1, 7);  // verid 2, priority 1
  w.Put(c.aspect, 4);
  if (c.aspect == 15) w.Put(0x0B0C, 16);
  w.Put(c.controlParameters, 1);
  if (c.controlParameters) {
    w.Put(1, 2);
    w.Put(1, 1);
    w.Put(c.vbv, 1);
    if (c.vbv) {
      for (int bits : {15, 1, 15, 1, 15, 1, 3, 11, 1, 15, 1}) w.Put(bits == 1 ? 1 : 0x15, bits);
    }
  }
  w.Put(c.shape, 2);
  w.Put(1, 1);
  w.Put(c.resolution, 16);
  w.Put(1, 1);
  w.Put(c.fixedRate, 1);
  if (c.fixedRate) w.Put(1, c.fixedRateBits);
  size_t expectedBit = 0;
  if (c.shape == 0) {
    w.Put(1, 1);
    w.Put(static_cast<uint32_t>(c.width), 13);
    w.Put(1, 1);
    w.Put(static_cast<uint32_t>(c.height), 13);
    w.Put(1, 1);
    expectedBit = w.Bit();
  }
  w.Put(0x2A5, 10);  // what follows: interlaced, obmc_disable, ...
  const Bytes header = w.bytes();

  const auto parsed = media::ParseVolHeader(header.data(), header.size());
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->rectangular, c.shape == 0);
  if (c.shape == 0) {
    EXPECT_EQ(parsed->width, c.width);
    EXPECT_EQ(parsed->height, c.height);
    EXPECT_EQ(parsed->extensionBit, expectedBit);
  }
  // Cut anywhere before the last marker, the header is incomplete.
  if (c.shape == 0) {
    EXPECT_FALSE(media::ParseVolHeader(header.data(), (expectedBit - 1) / 8).has_value());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Headers, VolFields,
    testing::Values(
        HeaderCase{"Plain", false, 1, false, false, 0, 25, false, 0, 176, 144},
        HeaderCase{"LayerIdentifier", true, 1, false, false, 0, 25, false, 0, 352, 288},
        HeaderCase{"ExtendedAspect", false, 15, false, false, 0, 25, false, 0, 720, 240},
        HeaderCase{"ControlParameters", false, 1, true, false, 0, 30000, false, 0, 352, 240},
        HeaderCase{"VbvParameters", true, 15, true, true, 0, 25, false, 0, 720, 288},
        // 30000 ticks a second need 15 bits of fixed_vop_time_increment, 1 tick one bit.
        HeaderCase{"FixedRate30000", false, 1, true, false, 0, 30000, true, 15, 176, 112},
        HeaderCase{"FixedRateOneTick", false, 1, false, false, 0, 1, true, 1, 176, 144},
        HeaderCase{"BinaryOnlyShapeHasNoSize", false, 1, false, false, 2, 25, false, 0, 0, 0}),
    [](const testing::TestParamInfo<HeaderCase>& info) { return info.param.name; });

TEST(VolHeader, ReadsTheSizeOfThirdPartyAndXvidStreams) {
  const Bytes clip = tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_176x144.m4v"));
  const media::StartCode code = media::FindVolOrVop(clip.data(), clip.size());
  ASSERT_EQ(code.kind, media::StartCodeKind::kVol);
  auto header = media::ParseVolHeader(clip.data() + code.offset, clip.size() - code.offset);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->width, 176);
  EXPECT_EQ(header->height, 144);

  auto encoder = sim::XvidEncoder::Create(720, 288, 4, 25);
  ASSERT_NE(encoder, nullptr);
  const Bytes picture(720 * 288 * 3, 0x80);
  const Bytes stream = encoder->Encode(picture.data(), sim::XvidEncoder::Order::kTopDown);
  const media::StartCode xvid = media::FindVolOrVop(stream.data(), stream.size());
  ASSERT_EQ(xvid.kind, media::StartCodeKind::kVol);
  header = media::ParseVolHeader(stream.data() + xvid.offset, stream.size() - xvid.offset);
  ASSERT_TRUE(header.has_value());
  EXPECT_EQ(header->width, 720);
  EXPECT_EQ(header->height, 288);
}

TEST(VolHeader, InsertedBitsSitAfterTheHeightMarker) {
  Bytes stream = tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_176x144.m4v"));
  stream.resize(200);
  const Bytes plain = stream;
  ASSERT_EQ(sim::InsertExtendedVolBits(&stream), 1);
  ASSERT_EQ(stream.size(), plain.size() + 5);
  const size_t vol = media::FindVolOrVop(plain.data(), plain.size()).offset;
  const size_t bit = vol * 8 + media::ParseVolHeader(plain.data() + vol, 100)->extensionBit;
  auto bitAt = [](const Bytes& b, size_t i) { return (b[i / 8] >> (7 - i % 8)) & 1; };
  const uint64_t inserted = (uint64_t{sim::kExtraFieldHigh} << 8) | sim::kExtraFieldLow;
  for (size_t i = 0; i < 40; ++i) {
    ASSERT_EQ(bitAt(stream, bit + i), (inserted >> (39 - i)) & 1) << i;
  }
  for (size_t i = bit; i < plain.size() * 8; ++i) ASSERT_EQ(bitAt(stream, i + 40), bitAt(plain, i));
}

// The reference: the bits of `data` from `first` on, without [bit, bit + 40).
Bytes WithoutBits(const Bytes& data, size_t first, size_t bit) {
  Bytes out;
  size_t o = 0;
  for (size_t i = first * 8; i < data.size() * 8; ++i) {
    if (i >= bit && i < bit + 40) continue;
    if (o % 8 == 0) out.push_back(0);
    if ((data[i / 8] >> (7 - i % 8)) & 1) out.back() |= static_cast<uint8_t>(0x80u >> (o % 8));
    ++o;
  }
  return out;
}

TEST(VolBitRemoval, ReadsAsTheStreamWithoutTheBitsAndRestoresIt) {
  std::mt19937 random(7);
  Bytes data(120);
  for (auto& b : data) b = static_cast<uint8_t>(random());
  const Bytes original = data;
  const struct {
    size_t first;
    size_t bit;
  } cases[] = {{0, 0}, {0, 3}, {0, 8}, {10, 80}, {10, 95}, {4, 300}, {60, 120 * 8 - 40}};
  for (const auto& c : cases) {
    media::VolBitRemoval removal;
    ASSERT_TRUE(removal.Apply(data.data(), data.size(), c.first, c.bit)) << c.bit;
    EXPECT_EQ(removal.Start(), c.first + 5);
    const Bytes seen(data.begin() + c.first + 5, data.end());
    EXPECT_EQ(seen, WithoutBits(original, c.first, c.bit)) << c.bit;
    removal.Restore();
    EXPECT_EQ(data, original) << c.bit;
  }
}

TEST(VolBitRemoval, RefusesWhatItCannotDoInPlace) {
  Bytes data(200, 0x5C);
  const Bytes original = data;
  media::VolBitRemoval removal;
  EXPECT_FALSE(removal.Apply(data.data(), data.size(), 0, 200 * 8 - 39));  // past the end
  EXPECT_FALSE(removal.Apply(data.data(), data.size(), 20, 100));          // before the start
  EXPECT_FALSE(removal.Apply(data.data(), data.size(), 0, 65 * 8));        // too much to move
  EXPECT_FALSE(removal.Applied());
  EXPECT_EQ(data, original);
}

// A layer of more than 8 bits per sample with no quantiser precision made libxvidcore read
// outside its tables; the header says so, in plain and extended-header streams, and the
// decoder is not given it.
TEST(VolHeader, AQuantiserPrecisionOutsideThreeToNineIsMarked) {
  // 176 x 144, simple object, verid 1, not_8_bit set, then quant_precision and bits_per_pixel.
  const std::vector<uint8_t> head = {0x00, 0x00, 0x01, 0x20, 0x00, 0xC4, 0x8D, 0x88,
                                     0x00, 0xCD, 0x05, 0x84, 0x12, 0x15};
  const struct {
    uint8_t precisionByte;  // quant_precision in the high four bits
    bool bad;
  } cases[] = {{0x00, true}, {0x20, true}, {0x30, false}, {0x98, false}, {0xA8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.precisionByte));
    std::vector<uint8_t> vol = head;
    vol.push_back(c.precisionByte);
    vol.insert(vol.end(), {0x00, 0x00, 0x00});
    const auto header = media::ParseVolHeader(vol.data(), vol.size());
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 176);
    EXPECT_EQ(header->height, 144);
    EXPECT_EQ(header->badQuantPrecision, c.bad);
  }
  // With not_8_bit clear there is no precision to read.
  std::vector<uint8_t> eightBit = head;
  eightBit.back() &= 0xFE;
  eightBit.insert(eightBit.end(), {0x00, 0x00, 0x00, 0x00});
  const auto header = media::ParseVolHeader(eightBit.data(), eightBit.size());
  ASSERT_TRUE(header);
  EXPECT_FALSE(header->badQuantPrecision);

  // The same layer as a first picture: refused as a picture, not taken for a size change.
  media::StreamDecoder decoder;
  ASSERT_EQ(decoder.Begin(176, 144), 0);
  std::vector<uint8_t> payload = head;
  payload.push_back(0x00);
  payload.resize(payload.size() + 64, 0x5A);
  std::vector<uint8_t> slack(payload.size() + 32, 0);
  std::copy(payload.begin(), payload.end(), slack.begin() + 16);
  std::vector<uint8_t> out(176 * 144 * 3);
  EXPECT_EQ(decoder.Decode(slack.data() + 16, payload.size(), out.data(), out.size()), -1);
  EXPECT_FALSE(decoder.SizeRefused());
}

}  // namespace
