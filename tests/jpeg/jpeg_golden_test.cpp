// Pinned fingerprints of the encoder's files: any change of the bytes shows up here. The
// reference and the decoders vouch for the pinned output; a deliberate change of the encoder
// must update these together with a new look at the decoded pictures.
#include <gtest/gtest.h>

#include "encode_helpers.h"
#include "media/jpeg/jpeg_encoder.h"
#include "test_pictures.h"

namespace {

using jpegtest::Content;

struct Golden {
  Content content;
  int width, height;
  size_t length;
  const char* fnv1a64;
};

const Golden kGolden[] = {
    {Content::kPhoto, 176, 144, 20936, "dc4fa1e0a284522c"},
    {Content::kPhoto, 360, 240, 68097, "f97bd03c35d3077c"},
    {Content::kSynthetic, 352, 288, 96518, "9aa98efc04266416"},
    {Content::kNoise, 64, 48, 7018, "3d3f64f5df14d667"},
    {Content::kExtremes, 64, 64, 2404, "220786c680767889"},
};

TEST(JpegGolden, OutputMatchesPinnedFingerprints) {
  for (auto mode : {media::JpegEncoder::VectorCode::kOff, media::JpegEncoder::VectorCode::kAuto}) {
    media::JpegEncoder encoder;
    encoder.Init(100);
    encoder.SetVectorCode(mode);
    for (const Golden& g : kGolden) {
      SCOPED_TRACE(testing::Message()
                   << jpegtest::ContentName(g.content) << " " << g.width << "x" << g.height);
      std::vector<uint8_t> file =
          jpegtest::EncodeWith(encoder, jpegtest::MakePicture(g.content, g.width, g.height));
      EXPECT_EQ(file.size(), g.length);
      EXPECT_EQ(jpegtest::Fnv1a64(file), g.fnv1a64);
    }
  }
}

}  // namespace
