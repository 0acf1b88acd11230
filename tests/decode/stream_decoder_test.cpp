// StreamDecoder's behaviour across payloads: rejections, the modes that switch on for good,
// mask blocks, the size guard and the settings.
#include "media/decode/stream_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/decode/payload_bytes.h"
#include "sim/camera/payload_wrap.h"
#include "tests/decode/clip_support.h"

namespace {

using tavix_test::Bytes;

// Wraps the pictures of recorded clips as recorder payloads, runs them through
// media::StreamDecoder and checks both the pixels and the state the decoder keeps between calls.
// The fixture loads the clips once for the suite, while each test gets its own decoder, which
// SetUp starts with Begin. The usual path is Wrap, then Decode into m_out, then a PSNR comparison
// with the pictures ffmpeg makes from the same clip. Tests that need those pictures skip
// themselves when there are none. Order matters within a test, since predicted pictures, modes and
// mask counts all build on earlier payloads.
constexpr int kWidth = 176;
constexpr int kHeight = 144;
constexpr double kMatch = 40.0;    // dB: the same picture (about 50 dB is typical)
constexpr double kNoMatch = 20.0;  // dB: a different or broken picture
constexpr uint8_t kKey = 0x3C;
constexpr uint32_t kTagMask = 0x00FF00FF;

class StreamDecoderTest : public testing::Test {
 protected:
  // Runs once before the first test of the suite. The tests share these vectors, so they must copy
  // a picture before changing it; Wrap does so by building a new payload.
  static void SetUpTestSuite() {
    s_small = tavix_test::SplitPictures(
        tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_176x144.m4v")));
    s_large = tavix_test::SplitPictures(
        tavix_test::ReadFileBytes(tavix_test::DataPath("testsrc_352x288.m4v")));
    s_reference =
        tavix_test::FfmpegPictures(tavix_test::DataPath("testsrc_176x144.m4v"), kWidth, kHeight);
  }

  // A fatal failure here keeps the test body from running, so the tests can rely on a started
  // decoder and an output of the right size.
  void SetUp() override {
    ASSERT_EQ(m_decoder.Begin(kWidth, kHeight), 0);
    m_out.Resize(kWidth, kHeight);
  }

  // The masks and maskBlock are separate settings: the trailer form is given rectangles without
  // maskBlock, while forms A and D are given both. The key and tag mask are those m_decoder is
  // built with.
  static Bytes Wrap(const Bytes& picture, sim::PayloadKind kind,
                    std::vector<sim::ScreenRect> masks = {}, bool maskBlock = false) {
    sim::WrapOptions o;
    o.kind = kind;
    o.scrambleKey = kKey;
    o.tagMask = kTagMask;
    o.masks = std::move(masks);
    o.maskBlock = maskBlock;
    o.pictureHeight = kHeight;
    return sim::WrapPayload(picture.data(), picture.size(), o);
  }

  // Takes the payload by value, so the caller's bytes stay as they were whatever the decoder does.
  // A test that checks whether the decoder restored the payload must call m_decoder.Decode on its
  // own buffer instead.
  int Decode(Bytes payload) { return m_decoder.Decode(payload.data(), payload.size(), m_out); }

  // Reads expected.size() bytes from m_out, so the expected picture must not be larger than the
  // output.
  double PsnrTo(const Bytes& expected) const {
    return tavix_test::Psnr(m_out.pixels.data(), expected.data(), expected.size());
  }

  // Here y is a memory row, not a screen row. Only exact zeros count, which a painted mask gives
  // and a merely dark decoded pixel need not.
  bool Black(int x, int y) const {
    const uint8_t* p = m_out.Row(y) + x * 3;
    return p[0] == 0 && p[1] == 0 && p[2] == 0;
  }

  // Only reports whether there are reference pictures. GTEST_SKIP returns from the function it
  // stands in, so each test has to call it in its own body.
  bool RequireReference() const { return !s_reference.empty(); }

  static std::vector<Bytes> s_small;
  static std::vector<Bytes> s_large;
  static std::vector<Bytes> s_reference;
  media::StreamDecoder m_decoder{kKey, kTagMask};
  media::DecodedPicture m_out;
};

std::vector<Bytes> StreamDecoderTest::s_small;
std::vector<Bytes> StreamDecoderTest::s_large;
std::vector<Bytes> StreamDecoderTest::s_reference;

// Adds one to the checksum word at the end of a payload.
Bytes ChecksumOffByOne(Bytes payload) {
  // The payload must hold at least 4 bytes. The sum is unsigned, so 0xFFFFFFFF becomes 0 and the
  // word differs from the right one in every case.
  uint8_t* word = payload.data() + payload.size() - 4;
  media::WriteU32Le(word, media::ReadU32Le(word) + 1);
  return payload;
}

TEST_F(StreamDecoderTest, RejectedPayloadsLeaveThePreviousPicture) {
  // A good picture first, so that there is something to preserve when the later payloads are
  // refused.
  ASSERT_EQ(Decode(Wrap(s_small[0], sim::PayloadKind::kA)), 0);
  const Bytes before = m_out.pixels;
  const struct {
    const char* name;
    Bytes payload;
  } cases[] = {
      {"A checksum off by one", ChecksumOffByOne(Wrap(s_small[1], sim::PayloadKind::kA))},
      {"B checksum off by one", ChecksumOffByOne(Wrap(s_small[1], sim::PayloadKind::kB))},
      {"C checksum off by one", ChecksumOffByOne(Wrap(s_small[1], sim::PayloadKind::kC))},
      {"A shorter than 13 bytes", Bytes{0x0A, 0x0B, 0x0C, 0x0D, 0, 0, 0, 0, 0, 0, 0, 0}},
      {"legacy shorter than 13 bytes", Bytes(s_small[1].begin(), s_small[1].begin() + 12)},
  };
  for (const auto& c : cases) {
    // Decode takes writable bytes and the case is const, so it works on a copy, which is then
    // compared with the case to show that a refusal leaves the payload unchanged.
    Bytes payload = c.payload;
    EXPECT_EQ(m_decoder.Decode(payload.data(), payload.size(), m_out), -1) << c.name;
    EXPECT_EQ(payload, c.payload) << c.name;
    EXPECT_EQ(m_out.pixels, before) << c.name;
  }
  // The rejected form-C payload still switched extended-header mode on.
  EXPECT_TRUE(m_decoder.ExtendedHeaderMode());
}

TEST_F(StreamDecoderTest, NewStyleMaskAbove10240IsRejected) {
  Bytes payload = Wrap(s_small[0], sim::PayloadKind::kLegacyTrailer);
  // The mask length word sits just before the 32 bytes of mask data, which end where the
  // trailer's length word begins.
  const size_t maskLength = payload.size() - 20 - 32 - 4;
  // Confirms the layout worked out above before the word is overwritten; otherwise the test could
  // damage some other field and pass for the wrong reason. In a payload of 1000 bytes the length
  // word would be at 944, the mask data at 948 to 979 and the trailer's last 20 bytes from 980.
  ASSERT_EQ(media::ReadU32Le(payload.data() + maskLength), 32u);
  // One more than the largest length accepted, so the limit itself is tested and not just a huge
  // value.
  media::WriteU32Le(payload.data() + maskLength, 10241);
  const Bytes before = m_out.pixels;
  EXPECT_EQ(Decode(payload), -1);
  EXPECT_EQ(m_out.pixels, before);
}

TEST_F(StreamDecoderTest, FormCSwitchesExtendedHeaderOnUntilTheNextBegin) {
  if (!RequireReference()) GTEST_SKIP() << "ffmpeg is not available";
  ASSERT_EQ(Decode(Wrap(s_small[0], sim::PayloadKind::kC)), 0);
  EXPECT_GE(PsnrTo(s_reference[0]), kMatch);
  ASSERT_TRUE(m_decoder.ExtendedHeaderMode());

  // A plain header is now read as if it carried 40 more bits: what follows it in the stream
  // is lost, and so are the pictures.
  std::fill(m_out.pixels.begin(), m_out.pixels.end(), 0x77);
  for (int i = 0; i < 4; ++i) {
    // The result is ignored on purpose: the decoder may refuse the payload or produce a broken
    // picture, and either way m_out must not resemble the reference.
    Decode(Wrap(s_small[i], sim::PayloadKind::kLegacy));
    EXPECT_LT(PsnrTo(s_reference[i]), kNoMatch) << i;
  }

  // Begin clears the mode, and decoding starts again from picture 0 because it carries the stream
  // headers.
  ASSERT_EQ(m_decoder.Begin(kWidth, kHeight), 0);
  EXPECT_FALSE(m_decoder.ExtendedHeaderMode());
  ASSERT_EQ(Decode(Wrap(s_small[0], sim::PayloadKind::kLegacy)), 0);
  EXPECT_GE(PsnrTo(s_reference[0]), kMatch);
}

TEST_F(StreamDecoderTest, NewStyleTrailerFlipsForGoodAndTurnsItsMasks) {
  if (!RequireReference()) GTEST_SKIP() << "ffmpeg is not available";
  // The recorder counts mask rows from the top of its top-down picture.
  ASSERT_EQ(Decode(Wrap(s_small[0], sim::PayloadKind::kLegacyTrailer, {{0, 0, 8, 8}})), 0);
  EXPECT_TRUE(m_decoder.FlippedMode());
  EXPECT_GE(PsnrTo(tavix_test::FlipRows(s_reference[0].data(), kWidth, kHeight)), kMatch);
  ASSERT_EQ(m_decoder.Mask().Rects().size(), 1u);
  // The rows are turned along with the picture: screen rows 0 to 8 become memory rows 144 - 8 =
  // 136 to 144, with the end row not included.
  EXPECT_EQ(m_decoder.Mask().Rects()[0].top, kHeight - 8);
  EXPECT_EQ(m_decoder.Mask().Rects()[0].bottom, kHeight);

  // A later payload without the trailer is still written last row first, under the mask.
  ASSERT_EQ(Decode(Wrap(s_small[1], sim::PayloadKind::kLegacy)), 0);
  EXPECT_TRUE(m_decoder.FlippedMode());
  for (int y = kHeight - 8; y < kHeight; ++y) {
    for (int x = 0; x < 8; ++x) EXPECT_TRUE(Black(x, y)) << x << "," << y;
  }
  // The nearest pixels outside the mask, one column to the right and one row above, show that the
  // rectangle is not painted too large.
  EXPECT_FALSE(Black(8, kHeight - 1));
  EXPECT_FALSE(Black(0, kHeight - 9));
  // The reference gets the same turn and the same black corner as the output, so the mask does not
  // count as a decoding error.
  Bytes expected = tavix_test::FlipRows(s_reference[1].data(), kWidth, kHeight);
  for (int y = kHeight - 8; y < kHeight; ++y) {
    std::fill_n(expected.begin() + (y * kWidth) * 3, 8 * 3, 0);
  }
  EXPECT_GE(PsnrTo(expected), kMatch);
}

TEST_F(StreamDecoderTest, FourthMaskBlockIsRemovedButNotRead) {
  if (!RequireReference()) GTEST_SKIP() << "ffmpeg is not available";
  // Block k masks columns 20k .. 20k + 8 of the bottom 8 screen rows (memory rows 0..8).
  auto maskOf = [](int k) {
    // The rectangle is in screen rows 136 to 144, which land in memory rows 0 to 8 because this
    // form is stored bottom row first. Block 2 covers columns 40 to 48 and block 3 columns 60 to
    // 68.
    return std::vector<sim::ScreenRect>{{20 * k, kHeight - 8, 20 * k + 8, kHeight}};
  };
  for (int k = 0; k < 4; ++k) {
    ASSERT_EQ(Decode(Wrap(s_small[k], sim::PayloadKind::kA, maskOf(k), true)), 0) << k;
    // The count goes 1, 2, 3, 3: the fourth block is not counted, yet its payload still decodes.
    EXPECT_EQ(m_decoder.MaskBlocksParsed(), std::min(k + 1, 3)) << k;
  }
  // Each block read replaces the rectangles of the one before, so only those of block 2, the third
  // and last one read, remain in force.
  ASSERT_EQ(m_decoder.Mask().Rects().size(), 1u);
  EXPECT_EQ(m_decoder.Mask().Rects()[0].left, 40);
  EXPECT_TRUE(Black(40, 0));
  EXPECT_TRUE(Black(47, 7));
  // Column 60 is where the unread fourth block would have painted.
  EXPECT_FALSE(Black(60, 0));
  // The unread block did not reach the decoder either: the picture is whole.
  Bytes expected = s_reference[3];
  for (int y = 0; y < 8; ++y) std::fill_n(expected.begin() + (y * kWidth + 40) * 3, 8 * 3, 0);
  EXPECT_GE(PsnrTo(expected), kMatch);
}

TEST_F(StreamDecoderTest, MaskAtTheOriginBlackensTheLowestAddresses) {
  // A second decoder makes the same picture without a mask, which gives the exact pixels to expect
  // outside the rectangle.
  media::StreamDecoder plain(kKey, kTagMask);
  ASSERT_EQ(plain.Begin(kWidth, kHeight), 0);
  media::DecodedPicture unmasked;
  unmasked.Resize(kWidth, kHeight);
  Bytes payload = Wrap(s_small[0], sim::PayloadKind::kD);
  ASSERT_EQ(plain.Decode(payload.data(), payload.size(), unmasked), 0);

  // Memory rows 0..8 are the bottom 8 rows on screen.
  ASSERT_EQ(Decode(Wrap(s_small[0], sim::PayloadKind::kD, {{0, kHeight - 8, 8, kHeight}}, true)),
            0);
  // Rows are counted from the other end: top becomes 144 - 144 = 0 and bottom becomes 144 - 136 =
  // 8, while the columns stay the same.
  const auto& rect = m_decoder.Mask().Rects().at(0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.right, 8);
  EXPECT_EQ(rect.bottom, 8);
  int changed = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const bool inside = x < 8 && y < 8;
      const uint8_t* a = m_out.Row(y) + x * 3;
      const uint8_t* b = unmasked.Row(y) + x * 3;
      if (inside) {
        EXPECT_TRUE(Black(x, y)) << x << "," << y;
        // Counts the pixels that the mask really changed. If the corner were black already, the
        // check for black would prove nothing, so more than half of its 64 pixels must have had
        // some colour.
        changed += b[0] != 0 || b[1] != 0 || b[2] != 0;
      } else {
        // Fatal, so that a misplaced mask stops at the first wrong pixel instead of reporting
        // thousands.
        ASSERT_TRUE(a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) << x << "," << y;
      }
    }
  }
  EXPECT_GT(changed, 32);  // the corner was not black before
}

TEST_F(StreamDecoderTest, LargerPictureIsRefusedAndNothingIsWrittenPastTheBuffer) {
  constexpr size_t kCanary = 4096;
  const size_t size = static_cast<size_t>(kWidth) * kHeight * 3;
  // The decoder is told only about the first 76032 bytes (176 x 144 x 3). The extra 4096 bytes
  // behind them are there to show a write past the end, which a 352 x 288 picture of 304128 bytes
  // would cause.
  Bytes buffer(size + kCanary, 0xA5);
  const Bytes before = buffer;
  // The whole clip is sent, not just the picture with the headers, so the predicted pictures after
  // a refused header must be refused as well.
  for (size_t i = 0; i < s_large.size(); ++i) {
    Bytes payload = Wrap(s_large[i], sim::PayloadKind::kA);
    EXPECT_EQ(m_decoder.Decode(payload.data(), payload.size(), buffer.data(), size), -1) << i;
  }
  EXPECT_EQ(buffer, before);
  EXPECT_TRUE(m_decoder.SizeRefused());
  // The announced size is that of the refused stream, not the one given to Begin, so a caller can
  // learn from it which size to start again with.
  EXPECT_EQ(m_decoder.AnnouncedWidth(), 352);
  EXPECT_EQ(m_decoder.AnnouncedHeight(), 288);
}

TEST_F(StreamDecoderTest, SmallerPictureLandsInTheFirstRowsOfALargerOne) {
  if (!RequireReference()) GTEST_SKIP() << "ffmpeg is not available";
  ASSERT_EQ(m_decoder.Begin(352, 288), 0);
  media::DecodedPicture big;
  big.Resize(352, 288);
  Bytes payload = Wrap(s_small[0], sim::PayloadKind::kB);
  ASSERT_EQ(m_decoder.Decode(payload.data(), payload.size(), big), 0);
  Bytes rows;
  // Rows of the large picture are 352 pixels apart, so the small one is not contiguous in memory.
  // The first 176 pixels of each of the first 144 rows are gathered before comparing.
  for (int y = 0; y < kHeight; ++y) rows.insert(rows.end(), big.Row(y), big.Row(y) + kWidth * 3);
  EXPECT_GE(tavix_test::Psnr(rows.data(), s_reference[0].data(), rows.size()), kMatch);
}

TEST_F(StreamDecoderTest, OutputSmallerThanThePictureIsRejected) {
  // One byte short of a full picture, the closest size that must fail. The fill value shows that
  // no part of the picture is written before the refusal.
  Bytes buffer(kWidth * kHeight * 3 - 1, 0x11);
  Bytes payload = Wrap(s_small[0], sim::PayloadKind::kA);
  EXPECT_EQ(m_decoder.Decode(payload.data(), payload.size(), buffer.data(), buffer.size()), -1);
  EXPECT_EQ(buffer, Bytes(kWidth * kHeight * 3 - 1, 0x11));
}

TEST_F(StreamDecoderTest, ScrambleKeyAndTagMaskMustMatchTheRecorder) {
  if (!RequireReference()) GTEST_SKIP() << "ffmpeg is not available";
  const Bytes payload = Wrap(s_small[0], sim::PayloadKind::kD, {{0, 0, 4, 4}}, true);
  media::StreamDecoder other(0x00, 0x00000000);
  ASSERT_EQ(other.Begin(kWidth, kHeight), 0);
  Bytes copy = payload;
  // The result is not checked, because with the wrong key only the lack of a usable picture
  // matters.
  other.Decode(copy.data(), copy.size(), m_out);
  EXPECT_LT(PsnrTo(s_reference[0]), kNoMatch);  // the stream headers stay scrambled
  EXPECT_EQ(other.MaskBlocksParsed(), 0);       // the block's tag is not recognised

  // Begin drops what the failed attempt left behind. The key and tag mask are set after it and
  // apply from the next Decode, without building a new decoder.
  ASSERT_EQ(other.Begin(kWidth, kHeight), 0);
  other.SetScrambleKey(kKey);
  other.SetTagMask(kTagMask);
  ASSERT_EQ(other.Decode(copy.data(), copy.size(), m_out), 0);
  EXPECT_EQ(other.MaskBlocksParsed(), 1);
  // The same buffer went through both decodes, so this covers the attempt with the wrong key as
  // well as the good one.
  EXPECT_EQ(copy, payload);
}

TEST_F(StreamDecoderTest, DecodeBeforeBeginOrAfterEndIsRejected) {
  // Built without arguments and never started, so it has no picture size to decode for.
  media::StreamDecoder fresh;
  Bytes payload = Wrap(s_small[0], sim::PayloadKind::kLegacy);
  EXPECT_EQ(fresh.Decode(payload.data(), payload.size(), m_out), -1);
  m_decoder.End();
  EXPECT_EQ(Decode(payload), -1);
  EXPECT_EQ(fresh.Begin(0, 144), -1);
}

// Lengths the recorder sends unchecked, pointing outside the payload: the decoder must stay
// inside it, and the payload must come back as it was.
TEST_F(StreamDecoderTest, LengthsPointingOutsideThePayloadAreBounded) {
  // With a mask block, form D ends in a 4-byte block length, and the block lies directly before
  // that word. The text length is 16 bytes into the block: with n = 1000 and a block of 60 bytes,
  // the block starts at 936 and the text length is at 952.
  const Bytes base = Wrap(s_small[1], sim::PayloadKind::kD, {{0, 0, 4, 4}}, true);
  const size_t n = base.size();
  const struct {
    const char* name;
    size_t at;
    uint32_t value;
  } cases[] = {
      {"block length past the start", n - 4, 0x7FFFFFFF},
      {"negative block length", n - 4, 0x80000000},
      {"block length exactly the payload", n - 4, static_cast<uint32_t>(n - 4)},
      {"huge text length", n - 4 - media::ReadU32Le(base.data() + n - 4) + 16, 40000},
      {"negative text length", n - 4 - media::ReadU32Le(base.data() + n - 4) + 16, 0xFFFFFFFF},
  };
  for (const auto& c : cases) {
    Bytes payload = base;
    media::WriteU32Le(payload.data() + c.at, c.value);
    const Bytes sent = payload;
    const int result = Decode(payload);
    // Either result will do, since a bad length may be ignored or may cause a refusal. What is
    // fixed is that the call returns one of the two and leaves the payload unchanged.
    EXPECT_TRUE(result == 0 || result == -1) << c.name;
    EXPECT_EQ(payload, sent) << c.name;
  }
}

// Pictures decoded without pixels move the decoder on exactly as decoded ones: every picture
// made afterwards is the one a decoder that made them all gives, in every payload form and
// with masks painted. Payloads it rejects are rejected as Decode rejects them.
TEST_F(StreamDecoderTest, PicturesDecodedWithoutPixelsLeaveTheNextPicturesAsTheyWere) {
  const std::vector<sim::ScreenRect> mask = {{8, 8, 40, 24}};
  const struct {
    const char* name;
    sim::PayloadKind kind;
    bool masked;
    int made;  // every made-th picture is made into pixels, the others not
  } cases[] = {
      {"legacy, every third", sim::PayloadKind::kLegacy, false, 3},
      {"A, every second", sim::PayloadKind::kA, false, 2},
      {"A with mask blocks, every fourth", sim::PayloadKind::kA, true, 4},
      {"B, every third", sim::PayloadKind::kB, false, 3},
      {"C (extended header), every third", sim::PayloadKind::kC, false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both decoders get the same payloads in the same order; one makes every picture and the other
    // only some, so any difference between them comes from DecodeUnmade.
    media::StreamDecoder all{kKey, kTagMask};
    media::StreamDecoder some{kKey, kTagMask};
    ASSERT_EQ(all.Begin(kWidth, kHeight), 0);
    ASSERT_EQ(some.Begin(kWidth, kHeight), 0);
    media::DecodedPicture expected, got;
    expected.Resize(kWidth, kHeight);
    got.Resize(kWidth, kHeight);
    int compared = 0;
    for (size_t i = 0; i < s_small.size(); ++i) {
      const Bytes payload =
          Wrap(s_small[i], c.kind, c.masked ? mask : std::vector<sim::ScreenRect>{}, c.masked);
      // Each decoder works on its own copy, so neither can affect what the other is given.
      Bytes a = payload, b = payload;
      ASSERT_EQ(all.Decode(a.data(), a.size(), expected), 0) << i;
      // With made = 3, pictures 0, 3 and 6 are made, and 1, 2, 4 and 5 only move the decoder on.
      if (i % c.made != 0) {
        ASSERT_EQ(some.DecodeUnmade(b.data(), b.size()), 0) << i;
        EXPECT_EQ(b, payload) << "the payload is as it was, picture " << i;
        continue;
      }
      ASSERT_EQ(some.Decode(b.data(), b.size(), got), 0) << i;
      // Compared byte for byte instead of by PSNR: both pictures come from the same decoder code,
      // so even a small drift in the predicted pictures is an error.
      ASSERT_EQ(got.pixels, expected.pixels) << "picture " << i;
      ++compared;
    }
    // Picture 0 is compared before anything has been left unmade, so at least one later comparison
    // is needed for the case to prove something.
    EXPECT_GE(compared, 2);
    EXPECT_EQ(some.ExtendedHeaderMode(), all.ExtendedHeaderMode());
    // Mask blocks in unmade pictures must be counted too, or the limit on blocks read would be
    // reached at a different picture.
    EXPECT_EQ(some.MaskBlocksParsed(), all.MaskBlocksParsed());
  }

  Bytes bad = ChecksumOffByOne(Wrap(s_small[1], sim::PayloadKind::kA));
  const Bytes badBefore = bad;
  EXPECT_EQ(m_decoder.DecodeUnmade(bad.data(), bad.size()), -1);
  EXPECT_EQ(bad, badBefore);
  // The size guard also applies when no pixels are asked for, and it records the announced size
  // just as Decode does.
  Bytes large = Wrap(s_large[0], sim::PayloadKind::kA);
  EXPECT_EQ(m_decoder.DecodeUnmade(large.data(), large.size()), -1);
  EXPECT_TRUE(m_decoder.SizeRefused());
  EXPECT_EQ(m_decoder.AnnouncedWidth(), 352);
}

}  // namespace
