// FlipVertical and VerticalFlipper: the simulator's bottom-up streams, mirrored in the
// compressed domain, decode by libxvidcore to the original pictures upside down; damaged
// pictures are refused, and a refused picture stops the stream until the next intra picture.
#include "media/flip/flip_vertical.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "media/flip/picture_model.h"
#include "media/flip/vop_reader.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"
#include "tests/flip/planar_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using media::flip::FlipResult;
using media::flip::FlipVertical;
using media::flip::VerticalFlipper;
using media::flip::VolInfo;

constexpr int kKeyInterval = 10;
constexpr int kFrames = 2 * kKeyInterval + 3;

// A moving test pattern, encoded bottom row first as the recorders do.
std::vector<Bytes> EncodeStream(int width, int height, int quantiser, int frames) {
  auto encoder = sim::XvidEncoder::Create(width, height, quantiser, kKeyInterval);
  EXPECT_TRUE(encoder);
  std::vector<Bytes> pictures;
  Bytes pixels(static_cast<size_t>(width) * height * 3);
  for (int frame = 0; frame < frames && encoder; ++frame) {
    // Every third frame jumps, so that vectors go beyond the smallest range now and then.
    sim::DrawTestPattern(pixels.data(), width, height, 1, frame * 3 + (frame % 3 == 2 ? 7 : 0),
                         "12:34:56");
    pictures.push_back(encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp));
    EXPECT_FALSE(pictures.back().empty());
  }
  return pictures;
}

// Offset of the first start code 00 00 01 `code` (any layer start code for 0x20).
size_t FindCode(const Bytes& bits, uint8_t code) {
  for (size_t i = 0; i + 4 <= bits.size(); ++i) {
    if (bits[i] == 0 && bits[i + 1] == 0 && bits[i + 2] == 1 &&
        (code == 0x20 ? (bits[i + 3] & 0xF0) == 0x20 : bits[i + 3] == code)) {
      return i;
    }
  }
  return bits.size();
}

VolInfo LayerOf(const Bytes& keyPicture) {
  const size_t at = FindCode(keyPicture, 0x20);
  EXPECT_LT(at, keyPicture.size());
  const auto vol = media::flip::ReadVolInfo(keyPicture.data() + at, keyPicture.size() - at);
  EXPECT_TRUE(vol);
  return vol.value_or(VolInfo{});
}

struct Tools {
  int inter4v = 0;
  int vectors = 0;  // non-zero vectors
  int intraInPredicted = 0;
  int widestFcode = 1;
};

// What the encoder used, read through the flip's own reader.
void CountTools(const Bytes& picture, const VolInfo& vol, Tools* tools) {
  const size_t at = FindCode(picture, 0xB6);
  media::flip::PictureModel model;
  size_t header = 0;
  ASSERT_EQ(media::flip::ReadVop(picture.data() + at, picture.size() - at, vol, &model, &header),
            media::flip::ReadResult::kRead);
  if (model.type != media::flip::PictureType::kPredicted) return;
  tools->widestFcode = std::max(tools->widestFcode, model.fcode);
  for (const auto& mb : model.mbs) {
    if (mb.kind == media::flip::MbKind::kInter4v) ++tools->inter4v;
    if (mb.kind == media::flip::MbKind::kIntra) ++tools->intraInPredicted;
    if (mb.mv[0].x != 0 || mb.mv[0].y != 0) ++tools->vectors;
  }
}

struct StreamCase {
  int width;
  int height;
  int quantiser;
};

class FlipStreamTest : public testing::TestWithParam<StreamCase> {};

TEST_P(FlipStreamTest, MirroredStreamDecodesToTheOriginalUpsideDown) {
  const StreamCase c = GetParam();
  const std::vector<Bytes> stream = EncodeStream(c.width, c.height, c.quantiser, kFrames);
  ASSERT_EQ(stream.size(), static_cast<size_t>(kFrames));
  const VolInfo vol = LayerOf(stream[0]);
  ASSERT_EQ(vol.width, c.width);
  ASSERT_EQ(vol.height, c.height);

  flip_test::PlanarDecoder original(c.width, c.height);
  flip_test::PlanarDecoder mirrored(c.width, c.height);
  VerticalFlipper flipper;
  Tools tools;
  double worstPsnr = 99.0;
  Bytes flipped;
  for (int i = 0; i < kFrames; ++i) {
    SCOPED_TRACE("picture " + std::to_string(i));
    CountTools(stream[i], vol, &tools);
    ASSERT_TRUE(flipper.Flip(stream[i].data(), stream[i].size(), &flipped));
    flip_test::Planes expected, actual;
    ASSERT_TRUE(original.Decode(stream[i], &expected));
    ASSERT_TRUE(mirrored.Decode(flipped, &actual));
    const flip_test::Planes upright = expected.Mirrored();
    if (i % kKeyInterval == 0) {
      // Only the inverse transform's rounding of mirrored levels can differ.
      EXPECT_LE(flip_test::MaxDifference(upright, actual), 1);
    }
    worstPsnr = std::min(worstPsnr, flip_test::Psnr(upright, actual));
  }
  EXPECT_GE(worstPsnr, 40.0);
  EXPECT_EQ(flipper.Dropped(), 0u);
  // The stream exercised what the recorders use: vectors, four-vector macroblocks.
  EXPECT_GT(tools.vectors, 0);
  EXPECT_GT(tools.inter4v, 0);
}

INSTANTIATE_TEST_SUITE_P(SizesAndQuantisers, FlipStreamTest,
                         testing::Values(StreamCase{176, 144, 2}, StreamCase{176, 144, 8},
                                         StreamCase{176, 144, 31}, StreamCase{352, 288, 2},
                                         StreamCase{352, 288, 8}, StreamCase{352, 288, 31},
                                         StreamCase{720, 288, 2}, StreamCase{720, 288, 8},
                                         StreamCase{720, 240, 8}, StreamCase{720, 576, 2},
                                         StreamCase{720, 576, 31}, StreamCase{720, 480, 8}),
                         [](const testing::TestParamInfo<StreamCase>& info) {
                           return std::to_string(info.param.width) + "x" +
                                  std::to_string(info.param.height) + "q" +
                                  std::to_string(info.param.quantiser);
                         });

}  // namespace

namespace {

// The stream's first key picture (with its headers) and the predicted picture after it.
struct TwoPictures {
  VolInfo vol;
  Bytes key;
  Bytes predicted;
};

const TwoPictures& Sample() {
  static const TwoPictures sample = [] {
    const std::vector<Bytes> stream = EncodeStream(352, 288, 4, 2);
    TwoPictures s;
    s.vol = LayerOf(stream[0]);
    s.key = stream[0];
    s.predicted = stream[1];
    return s;
  }();
  return sample;
}

Bytes VopOf(const Bytes& picture) {
  return Bytes(picture.begin() + static_cast<std::ptrdiff_t>(FindCode(picture, 0xB6)),
               picture.end());
}

struct DamageCase {
  const char* name;
  bool predicted;
  // Changes the picture (a VOP) or the layer it is read with.
  void (*damage)(Bytes* vop, VolInfo* vol);
  FlipResult expected;
};

TEST(FlipVerticalTest, DamagedPicturesAreRefusedAndLeaveTheOutputAlone) {
  const DamageCase cases[] = {
      {"cut to half", false, [](Bytes* v, VolInfo*) { v->resize(v->size() / 2); },
       FlipResult::kMalformed},
      {"cut to the header", true, [](Bytes* v, VolInfo*) { v->resize(6); }, FlipResult::kMalformed},
      {"start code only", false, [](Bytes* v, VolInfo*) { v->resize(4); }, FlipResult::kMalformed},
      {"no start code", false, [](Bytes* v, VolInfo*) { (*v)[3] = 0xB5; }, FlipResult::kMalformed},
      {"bidirectional", true, [](Bytes* v, VolInfo*) { (*v)[4] = ((*v)[4] & 0x3F) | 0x80; },
       FlipResult::kUnsupported},
      {"layer of a smaller picture", false,
       [](Bytes*, VolInfo* vol) { vol->mbWidth = 11, vol->mbHeight = 9; }, FlipResult::kMalformed},
      {"layer of a larger picture", true,
       [](Bytes*, VolInfo* vol) { vol->mbWidth = 45, vol->mbHeight = 36; }, FlipResult::kMalformed},
      {"zero bytes in the macroblocks", false,
       [](Bytes* v, VolInfo*) { std::fill(v->begin() + 40, v->begin() + 60, 0); },
       FlipResult::kMalformed},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes vop = VopOf(c.predicted ? Sample().predicted : Sample().key);
    VolInfo vol = Sample().vol;
    c.damage(&vop, &vol);
    Bytes out = {1, 2, 3};
    EXPECT_EQ(FlipVertical(vop.data(), vop.size(), vol, &out), c.expected);
    EXPECT_EQ(out, (Bytes{1, 2, 3}));
  }
}

TEST(FlipVerticalTest, RandomDamageNeverReadsOrWritesOutOfBounds) {
  // Runs under the sanitizers too; any result is allowed but a crash.
  std::mt19937 random(17);
  for (bool predicted : {false, true}) {
    const Bytes clean = VopOf(predicted ? Sample().predicted : Sample().key);
    for (int round = 0; round < 200; ++round) {
      Bytes vop = clean;
      const int flips = 1 + static_cast<int>(random() % 8);
      for (int i = 0; i < flips; ++i) {
        const size_t at = 4 + random() % (vop.size() - 4);
        vop[at] ^= static_cast<uint8_t>(1u << (random() % 8));
      }
      vop.resize(4 + random() % (vop.size() - 3));
      Bytes out;
      const FlipResult result = FlipVertical(vop.data(), vop.size(), Sample().vol, &out);
      if (result != FlipResult::kFlipped) {
        EXPECT_TRUE(out.empty());
      }
    }
  }
}

TEST(FlipVerticalTest, LayersWithToolsThatAreNotRewrittenAreRefused) {
  const Bytes& key = Sample().key;
  const size_t at = FindCode(key, 0x20);
  const Bytes layer(key.begin() + static_cast<std::ptrdiff_t>(at),
                    key.begin() + static_cast<std::ptrdiff_t>(FindCode(key, 0xB6)));
  ASSERT_TRUE(media::flip::ReadVolInfo(layer.data(), layer.size()));
  for (size_t cut : {size_t{3}, size_t{8}, size_t{12}}) {
    EXPECT_FALSE(media::flip::ReadVolInfo(layer.data(), cut)) << cut;
  }
  // Every bit of the header changed in turn: each layer is refused or read, never past the
  // end, and none is taken whose rows would not map onto macroblock rows.
  for (size_t bit = 32; bit < layer.size() * 8; ++bit) {
    Bytes damaged = layer;
    damaged[bit / 8] ^= static_cast<uint8_t>(0x80u >> (bit % 8));
    const auto vol = media::flip::ReadVolInfo(damaged.data(), damaged.size());
    if (vol) {
      EXPECT_EQ(vol->height % 16, 0);
    }
  }
}

TEST(VerticalFlipperTest, AFailedPictureDropsEveryPictureUntilTheNextIntraPicture) {
  const std::vector<Bytes> stream = EncodeStream(176, 144, 6, 2 * kKeyInterval + 2);
  struct Step {
    int picture;
    bool damaged;
    bool passed;
  };
  // Picture 3 is cut short: it and the predicted pictures after it go; the key picture 10
  // starts again.
  const Step steps[] = {
      {0, false, true},  {1, false, true},  {2, false, true},  {3, true, false},
      {4, false, false}, {9, false, false}, {10, false, true}, {11, false, true},
      {12, true, false}, {20, false, true}, {21, false, true},
  };
  VerticalFlipper flipper;
  uint32_t dropped = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE("picture " + std::to_string(s.picture));
    Bytes picture = stream[static_cast<size_t>(s.picture)];
    if (s.damaged) picture.resize(picture.size() * 2 / 3);
    Bytes out = {9};
    EXPECT_EQ(flipper.Flip(picture.data(), picture.size(), &out), s.passed);
    EXPECT_EQ(out.empty(), !s.passed);
    if (!s.passed) ++dropped;
    EXPECT_EQ(flipper.Dropped(), dropped);
  }
  EXPECT_EQ(flipper.LastFailure(), FlipResult::kMalformed);
}

TEST(VerticalFlipperTest, PicturesBeforeTheLayerHeaderAreDropped) {
  const std::vector<Bytes> stream = EncodeStream(176, 144, 6, 2);
  VerticalFlipper flipper;
  Bytes out;
  EXPECT_FALSE(flipper.Flip(stream[1].data(), stream[1].size(), &out));
  EXPECT_TRUE(flipper.Flip(stream[0].data(), stream[0].size(), &out));
  // The headers go on as they were, before the mirrored picture.
  const size_t headers = FindCode(stream[0], 0xB6);
  ASSERT_GT(out.size(), headers);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + static_cast<std::ptrdiff_t>(headers),
                         stream[0].begin()));
  EXPECT_EQ(flipper.Dropped(), 1u);
}

}  // namespace

namespace {

TEST(VerticalFlipperTest, ALayerHeaderAfterAFailedPictureHoldsForThePicturesAfterIt) {
  const std::vector<Bytes> large = EncodeStream(352, 288, 6, 1);
  const std::vector<Bytes> small = EncodeStream(176, 144, 6, 1);
  const size_t smallVop = FindCode(small[0], 0xB6);
  // A large picture cut short, followed by the headers of the small layer; then the small
  // layer's key picture on its own.
  Bytes first = VopOf(large[0]);
  first.resize(first.size() / 2);
  first.insert(first.end(), small[0].begin(),
               small[0].begin() + static_cast<std::ptrdiff_t>(smallVop));
  const Bytes second = VopOf(small[0]);
  VerticalFlipper flipper;
  Bytes out;
  EXPECT_FALSE(flipper.Flip(first.data(), first.size(), &out));
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(flipper.Flip(second.data(), second.size(), &out));
  EXPECT_EQ(flipper.Dropped(), 1u);
}

}  // namespace
