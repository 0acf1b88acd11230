// StandardBitstream: out of every payload form comes the bitstream the encoder made, byte for
// byte (the extended headers' 40 bits taken out again), with the picture's type and headers,
// the payload as it was, the orientation of its recorder, and the masks it asks for.
#include "media/decode/standard_bitstream.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/decode/vol_header.h"
#include "sim/camera/payload_wrap.h"
#include "sim/camera/test_pattern.h"
#include "sim/camera/xvid_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;
using sim::PayloadKind;

// Takes pictures from a real encoder, wraps them in recorder payload forms and compares what
// media::StandardBitstream extracts with the encoder's own bytes, so the encoder serves as the
// reference. EncodedPictures makes the input and Wrapping supplies the key and tag mask, which
// must be the ones the extractor is built with. The extractor's modes and masks are asked for
// after Extract has run, because they come from the payloads it has seen.
constexpr uint8_t kKey = 0x5C;
constexpr uint32_t kTagMask = 0x2468ACE1;
constexpr int kWidth = 176;
constexpr int kHeight = 144;

// A key picture with its stream headers, then two predicted pictures.
std::vector<Bytes> EncodedPictures() {
  // A failed Create is reported here and also ends the loop, so the result is then empty. Callers
  // assert on the size or on emptiness before they index it.
  auto encoder = sim::XvidEncoder::Create(kWidth, kHeight, 4, 25);
  EXPECT_TRUE(encoder);
  std::vector<Bytes> pictures;
  Bytes pixels(static_cast<size_t>(kWidth) * kHeight * 3);
  for (int frame = 0; frame < 3 && encoder; ++frame) {
    sim::DrawTestPattern(pixels.data(), kWidth, kHeight, 0, frame, "12:34:56");
    pictures.push_back(encoder->Encode(pixels.data(), sim::XvidEncoder::Order::kBottomUp));
  }
  return pictures;
}

// Gives the offset of the picture's start code from the start of the bitstream. When a layer
// header comes first, the second search begins 4 bytes after it, past its start code, or it would
// find the same code again; those 4 bytes and the first offset are added back.
size_t FirstPictureCode(const Bytes& bitstream) {
  const media::StartCode code = media::FindVolOrVop(bitstream.data(), bitstream.size());
  if (code.kind != media::StartCodeKind::kVol) return code.offset;
  return 4 + code.offset +
         media::FindVolOrVop(bitstream.data() + code.offset + 4, bitstream.size() - code.offset - 4)
             .offset;
}

sim::WrapOptions Wrapping(PayloadKind kind) {
  sim::WrapOptions o;
  o.kind = kind;
  o.scrambleKey = kKey;
  o.tagMask = kTagMask;
  o.pictureHeight = kHeight;
  // Set for every form, so whatever the wrapper adds for it must be gone from the extracted
  // bitstream.
  o.taggedBlock = true;
  return o;
}

struct FormCase {
  const char* name;
  PayloadKind kind;
  bool extended;  // its recorders put 40 extra bits into the layer header
  bool topDown;
};

TEST(StandardBitstream, EveryFormGivesBackTheEncodersBitstreamAndLeavesThePayloadAsItWas) {
  const std::vector<Bytes> pictures = EncodedPictures();
  ASSERT_EQ(pictures.size(), 3u);
  const FormCase cases[] = {
      {"A", PayloadKind::kA, false, false},
      {"B", PayloadKind::kB, false, false},
      {"C", PayloadKind::kC, true, false},
      {"D", PayloadKind::kD, false, false},
      {"legacy", PayloadKind::kLegacy, false, false},
      {"legacy checksum", PayloadKind::kLegacyChecksum, true, false},
      {"legacy tail chain", PayloadKind::kLegacyTailChain, false, false},
      {"legacy trailer", PayloadKind::kLegacyTrailer, false, true},
  };
  for (const FormCase& c : cases) {
    SCOPED_TRACE(c.name);
    // One extractor serves all pictures of a form, as in a running stream, and each form gets a
    // new one so that no mode carries over from the form before.
    media::StandardBitstream stream(kKey, kTagMask);
    for (size_t i = 0; i < pictures.size(); ++i) {
      SCOPED_TRACE(i);
      Bytes payload = sim::WrapPayload(pictures[i].data(), pictures[i].size(), Wrapping(c.kind));
      const Bytes received = payload;
      Bytes out;
      const media::StandardPicture picture = stream.Extract(payload.data(), payload.size(), &out);
      EXPECT_EQ(payload, received);
      ASSERT_FALSE(picture.rejected);
      EXPECT_EQ(out, pictures[i]);
      EXPECT_EQ(picture.type, i == 0 ? media::VopType::kIntra : media::VopType::kPredicted);
      EXPECT_EQ(picture.hasHeader, i == 0);
      if (i == 0) {
        EXPECT_EQ(picture.width, kWidth);
        EXPECT_EQ(picture.height, kHeight);
        // The header bytes run from the start of the bitstream up to the picture's own start code.
        EXPECT_EQ(picture.headerBytes, FirstPictureCode(pictures[i]));
      }
    }
    EXPECT_EQ(stream.ExtendedHeaderMode(), c.extended);
    EXPECT_EQ(stream.TopDown(), c.topDown);
  }
}

TEST(StandardBitstream, APayloadTheDecoderRejectsGivesNothing) {
  const std::vector<Bytes> pictures = EncodedPictures();
  ASSERT_FALSE(pictures.empty());
  media::StandardBitstream stream(kKey, kTagMask);
  Bytes payload =
      sim::WrapPayload(pictures[0].data(), pictures[0].size(), Wrapping(PayloadKind::kA));
  payload.back() ^= 0x01;  // the checksum word is off by one
  const Bytes received = payload;
  // Filled beforehand, so that finding it empty shows that Extract cleared it.
  Bytes out = {1, 2, 3};
  const media::StandardPicture picture = stream.Extract(payload.data(), payload.size(), &out);
  EXPECT_TRUE(picture.rejected);
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(payload, received);

  Bytes noPicture = {0x05, 0x06, 0x07, 0x08, 0x09, 0xAA, 0xBB};  // form D, no start code
  EXPECT_EQ(stream.Extract(noPicture.data(), noPicture.size(), &out).type, media::VopType::kNone);
}

struct MaskCase {
  const char* name;
  PayloadKind kind;
  std::vector<sim::ScreenRect> masks;
  // Whether some masked pixel lies inside the 176 x 144 picture. Columns 200 to 210 start beyond
  // column 175, and a rectangle from column 10 to column 10 has no width, so neither covers
  // anything.
  bool covers;
};

TEST(StandardBitstream, TellsWhetherTheMasksInForceCoverAnyOfThePicture) {
  const std::vector<Bytes> pictures = EncodedPictures();
  ASSERT_FALSE(pictures.empty());
  const MaskCase cases[] = {
      {"marker form, 8 x 8 corner", PayloadKind::kA, {{0, 0, 8, 8}}, true},
      {"marker form, beside the picture", PayloadKind::kA, {{200, 0, 210, 8}}, false},
      {"marker form, empty rectangle", PayloadKind::kD, {{10, 10, 10, 20}}, false},
      {"new-style trailer, no rectangles", PayloadKind::kLegacyTrailer, {}, false},
      {"new-style trailer, band", PayloadKind::kLegacyTrailer, {{0, 100, 176, 110}}, true},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(c.name);
    sim::WrapOptions o = Wrapping(c.kind);
    // Set even when the rectangle list is empty, so a mask block without rectangles is tried too.
    o.maskBlock = true;
    o.masks = c.masks;
    Bytes payload = sim::WrapPayload(pictures[0].data(), pictures[0].size(), o);
    // A new extractor for each case, so that masks from an earlier case cannot decide the answer.
    media::StandardBitstream stream(kKey, kTagMask);
    Bytes out;
    ASSERT_FALSE(stream.Extract(payload.data(), payload.size(), &out).rejected);
    EXPECT_EQ(out, pictures[0]) << "the mask block is not part of the bitstream";
    EXPECT_EQ(stream.Masks(kWidth, kHeight), c.covers);
  }
}

}  // namespace
