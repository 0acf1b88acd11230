// Third-party MPEG-4 streams (made by ffmpeg) decode through every payload form to the
// pictures ffmpeg itself decodes from them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "media/decode/stream_decoder.h"
#include "sim/camera/payload_wrap.h"
#include "tests/decode/clip_support.h"

namespace {

using tavix_test::Bytes;

constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr uint8_t kKey = 0x5A;
constexpr uint32_t kTagMask = 0xA5A5A5A5;
// libxvidcore converts to BGR with its own rounding and chroma handling; against ffmpeg's
// conversion of the same decoded planes the pictures stay above this (about 50 dB is typical).
constexpr double kMinPsnr = 40.0;

struct FormCase {
  const char* name;
  sim::PayloadKind kind;
  bool maskBlock;
  bool taggedBlock;
};

void PrintTo(const FormCase& c, std::ostream* os) {
  *os << c.name;
}

class ClipForms : public testing::TestWithParam<FormCase> {
 protected:
  static void SetUpTestSuite() {
    const std::string path = tavix_test::DataPath("testsrc_176x144.m4v");
    s_pictures = tavix_test::SplitPictures(tavix_test::ReadFileBytes(path));
    s_reference = tavix_test::FfmpegPictures(path, kWidth, kHeight);
  }
  static std::vector<Bytes> s_pictures;
  static std::vector<Bytes> s_reference;
};

std::vector<Bytes> ClipForms::s_pictures;
std::vector<Bytes> ClipForms::s_reference;

TEST_P(ClipForms, DecodesLikeFfmpegAndLeavesThePayloadAsItWas) {
  if (s_reference.empty()) GTEST_SKIP() << "ffmpeg is not available";
  ASSERT_EQ(s_pictures.size(), s_reference.size());
  const FormCase& c = GetParam();
  media::StreamDecoder decoder(kKey, kTagMask);
  ASSERT_EQ(decoder.Begin(kWidth, kHeight), 0);
  media::DecodedPicture out;
  out.Resize(kWidth, kHeight);

  sim::WrapOptions options;
  options.kind = c.kind;
  options.scrambleKey = kKey;
  options.tagMask = kTagMask;
  options.maskBlock = c.maskBlock;
  options.taggedBlock = c.taggedBlock;
  options.pictureHeight = kHeight;
  for (size_t i = 0; i < s_pictures.size(); ++i) {
    Bytes payload = sim::WrapPayload(s_pictures[i].data(), s_pictures[i].size(), options);
    const Bytes sent = payload;
    ASSERT_EQ(decoder.Decode(payload.data(), payload.size(), out), 0) << "picture " << i;
    EXPECT_EQ(payload, sent) << "picture " << i;
    // Without the trailer the first decoded row (ffmpeg's top row) is at the lowest address;
    // with it the picture is stored last row first.
    const Bytes expected = sim::EncodesTopDown(c.kind)
                               ? tavix_test::FlipRows(s_reference[i].data(), kWidth, kHeight)
                               : s_reference[i];
    EXPECT_GE(tavix_test::Psnr(out.pixels.data(), expected.data(), expected.size()), kMinPsnr)
        << "picture " << i;
  }
  EXPECT_EQ(decoder.ExtendedHeaderMode(), sim::HasExtendedHeader(c.kind));
  EXPECT_EQ(decoder.FlippedMode(), sim::EncodesTopDown(c.kind));
}

INSTANTIATE_TEST_SUITE_P(
    EveryForm, ClipForms,
    testing::Values(FormCase{"A", sim::PayloadKind::kA, false, false},
                    FormCase{"B", sim::PayloadKind::kB, false, false},
                    FormCase{"C", sim::PayloadKind::kC, false, false},
                    FormCase{"D", sim::PayloadKind::kD, false, false},
                    FormCase{"AWithBlocks", sim::PayloadKind::kA, true, true},
                    FormCase{"BWithBlocks", sim::PayloadKind::kB, true, true},
                    FormCase{"CWithBlocks", sim::PayloadKind::kC, true, true},
                    FormCase{"DWithBlocks", sim::PayloadKind::kD, true, true},
                    FormCase{"Legacy", sim::PayloadKind::kLegacy, false, false},
                    FormCase{"LegacyChecksum", sim::PayloadKind::kLegacyChecksum, false, false},
                    FormCase{"LegacyTailChain", sim::PayloadKind::kLegacyTailChain, false, false},
                    FormCase{"LegacyTrailer", sim::PayloadKind::kLegacyTrailer, false, false}),
    [](const testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

}  // namespace
