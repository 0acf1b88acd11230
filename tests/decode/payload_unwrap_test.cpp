// Unwrapping of hand-built payloads: which bytes reach the decoder, what is unscrambled and
// what is rejected, including lengths that point outside the payload.
#include "media/decode/payload_unwrap.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "media/decode/payload_bytes.h"

namespace {

using Bytes = std::vector<uint8_t>;
// Both values must differ from zero. With a zero key, unscrambling would change no byte, and with
// a zero tag mask the block built under mask 0 would be recognised.
constexpr uint8_t kKey = 0x77;
constexpr uint32_t kTagMask = 0x0F0F0F0F;

void PutU32(Bytes* b, uint32_t v) {
  uint8_t w[4];
  media::WriteU32Le(w, v);
  b->insert(b->end(), w, w + 4);
}

// The bytes count up from `first` and wrap after 0xFF. With the default start of 0x30 a payload
// made of filler alone begins with none of the markers and is therefore taken as the legacy form.
Bytes Filler(size_t n, uint8_t first = 0x30) {
  Bytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<uint8_t>(first + i);
  return b;
}

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The length handed to PayloadChecksum already includes the 4 bytes of the checksum word, which is
// appended only after the sum is known. A nonzero `adjust` yields a word that does not match.
void AppendChecksum(Bytes* b, uint32_t adjust = 0) {
  PutU32(b, media::PayloadChecksum(b->data(), b->size() + 4) + adjust);
}

// A marker-form mask block with `mask` bytes of mask data, and its length word.
Bytes MaskBlock(size_t mask, uint32_t tagMask = kTagMask) {
  Bytes b;
  // Resulting offsets: tag words at 0, text length at 16, the text "abc" at 20, mask length at 23,
  // mask data from 27. The text makes the later fields unaligned, so they can't be read as words
  // in place on every platform.
  for (uint32_t w : {101u, 202u, 303u, 404u}) PutU32(&b, w ^ tagMask);
  PutU32(&b, 3);
  b.insert(b.end(), {'a', 'b', 'c'});
  PutU32(&b, static_cast<uint32_t>(mask));
  const Bytes data = Filler(mask);
  b.insert(b.end(), data.begin(), data.end());
  // The length word does not count itself: for 48 mask bytes it holds 27 + 48 = 75, and the whole
  // block is 79 bytes long.
  PutU32(&b, static_cast<uint32_t>(b.size()));
  return b;
}

Bytes Words(std::initializer_list<uint32_t> words) {
  Bytes b;
  for (uint32_t w : words) PutU32(&b, w);
  return b;
}

// All three markers are five bytes long. For D and A the bitstream is expected to start at offset
// 5, for C at offset 0.
const Bytes kD = {0x05, 0x06, 0x07, 0x08, 0x09};
const Bytes kA = {0x0A, 0x0B, 0x0C, 0x0D, 0x0E};
const Bytes kC = {0x00, 0x01, 0x02, 0x03, 0x04};

// The cases fill these fields by position, leaving out trailing ones that keep their defaults.
// Several neighbours are bools, so reordering or inserting a field would still compile while
// giving the existing cases another meaning.
struct UnwrapCase {
  std::string name;
  std::function<Bytes()> build;
  bool mayReadMask = true;
  bool rejected = false;
  size_t offset = 0;
  size_t length = 0;  // of the bitstream
  bool unscrambled = false;
  bool extended = false;
  bool flipped = false;
  bool maskRead = false;
  size_t maskLength = 0;
};

void PrintTo(const UnwrapCase& c, std::ostream* os) {
  *os << c.name;
}

class Unwrap : public testing::TestWithParam<UnwrapCase> {};

// UnwrapPayload works in place, so the test keeps a copy to compare with. It checks the reported
// result first, then the bytes as the decoder would see them, and last that RestorePayload brings
// back the payload as it was sent.
TEST_P(Unwrap, HandsTheRightBytesOn) {
  const UnwrapCase& c = GetParam();
  Bytes payload = c.build();
  const Bytes original = payload;
  const media::UnwrapSettings settings{kKey, kTagMask, c.mayReadMask};
  const media::UnwrappedPayload u = media::UnwrapPayload(payload.data(), payload.size(), settings);
  EXPECT_EQ(u.rejected, c.rejected);
  EXPECT_EQ(u.extendedHeader, c.extended);
  EXPECT_EQ(u.flipped, c.flipped);
  EXPECT_EQ(u.unscrambled, c.unscrambled);
  // Offset and length carry no meaning for a rejected payload, so they are compared only for
  // accepted ones.
  if (!c.rejected) {
    EXPECT_EQ(u.bitstreamOffset, c.offset);
    EXPECT_EQ(u.bitstreamLength, c.length);
  }
  EXPECT_EQ(u.maskBlockRead, c.maskRead);
  EXPECT_EQ(u.maskLength, c.maskLength);
  // Byte 5 is the first one after a five-byte marker, and so the first that the key is applied to,
  // also in form C where the bitstream starts at 0. A payload reported as not unscrambled must be
  // untouched in full.
  if (c.unscrambled)
    EXPECT_EQ(payload[5], original[5] ^ kKey);
  else
    EXPECT_EQ(payload, original);
  // This runs for rejected cases too: a form-C payload is unscrambled before its checksum fails
  // and still has to come back unchanged.
  media::RestorePayload(payload.data(), u, kKey);
  EXPECT_EQ(payload, original);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, Unwrap,
    testing::Values(
        // Scrambling starts above 24 bytes: the full length for D and C, the length without
        // the checksum for A.
        UnwrapCase{"D24BytesIsNotUnscrambled",
                   [] {
                     return Concat({kD, Filler(19)});
                   },
                   true, false, 5, 19},
        UnwrapCase{"D25BytesIsUnscrambled",
                   [] {
                     return Concat({kD, Filler(20)});
                   },
                   true, false, 5, 20, true},
        UnwrapCase{"A24BytesBeforeChecksumIsNotUnscrambled",
                   [] {
                     Bytes b = Concat({kA, Filler(19)});
                     AppendChecksum(&b);
                     return b;
                   },
                   true, false, 5, 19},
        UnwrapCase{"A25BytesBeforeChecksumIsUnscrambled",
                   [] {
                     // The sum is taken over the bytes as they are sent, still scrambled. Form A
                     // is therefore checked before the key is applied, the opposite order to form
                     // C.
                     Bytes b = Concat({kA, Filler(20)});
                     AppendChecksum(&b);
                     return b;
                   },
                   true, false, 5, 20, true},
        UnwrapCase{"AChecksumOffByOneIsRejected",
                   [] {
                     Bytes b = Concat({kA, Filler(40)});
                     AppendChecksum(&b, 1);
                     return b;
                   },
                   true, true},
        UnwrapCase{"AShorterThan13IsRejected",
                   [] {
                     // 5 + 7 = 12 bytes, one below the shortest accepted length.
                     return Concat({kA, Filler(7)});
                   },
                   true, true},
        UnwrapCase{"CIsUnscrambledBeforeItsChecksumAndKeepsItsMarker",
                   [] {
                     Bytes b = Concat({kC, Filler(30)});
                     // The sum covers the plain bytes, and only then are the 16 bytes after the
                     // marker scrambled. A check made before unscrambling would see other bytes
                     // than the ones summed here.
                     const uint32_t sum = media::PayloadChecksum(b.data(), b.size() + 4);
                     for (size_t i = 5; i < 21; ++i) b[i] ^= kKey;
                     PutU32(&b, sum);
                     return b;
                   },
                   true, false, 0, 30, true, true},
        UnwrapCase{"CWithWrongChecksumIsRejectedButSwitchesExtendedHeaderOn",
                   [] {
                     // The expected flags show how far a rejected payload gets: the key has been
                     // applied and extended-header mode reported by the time the checksum is
                     // compared.
                     Bytes b = Concat({kC, Filler(30)});
                     PutU32(&b, 1);
                     return b;
                   },
                   true, true, 0, 0, true, true},
        UnwrapCase{"MaskBlockIsReadAndRemoved",
                   [] {
                     // The payload is 5 + 40 + 79 = 124 bytes. Cutting the 79-byte block leaves
                     // the 40 filler bytes behind the marker.
                     return Concat({kD, Filler(40), MaskBlock(48)});
                   },
                   true, false, 5, 40, true, false, false, true, 48},
        UnwrapCase{"MaskBlockIsRemovedUnreadOnceThreeWereRead",
                   [] {
                     // With mayReadMask off the same block is cut just as before, but
                     // maskBlockRead stays false and maskLength 0.
                     return Concat({kD, Filler(40), MaskBlock(48)});
                   },
                   false, false, 5, 40, true},
        UnwrapCase{"MaskBlockUnderAnotherTagMaskStays",
                   [] {
                     // These tag words are not XORed with kTagMask, so they do not match and all
                     // 79 bytes remain part of the bitstream.
                     return Concat({kD, Filler(40), MaskBlock(48, 0)});
                   },
                   true, false, 5, 40 + 79, true},
        UnwrapCase{"MaskLengthPastTheBlockTakesNoMask",
                   [] {
                     Bytes b = Concat({kD, Filler(40), MaskBlock(48)});
                     // The block starts at 45, and 23 skips its tag (16), text length (4) and text
                     // (3). Only 48 bytes lie between the mask data's start and the length word.
                     // The block still counts as read, with a mask length of 0.
                     media::WriteU32Le(b.data() + 45 + 23, 60);  // mask length 60 > room
                     return b;
                   },
                   true, false, 5, 40, true, false, false, true, 0},
        UnwrapCase{"BlockLengthReachingBeforeTheStartIsNoBlock",
                   [] {
                     Bytes b = Concat({kD, Filler(40)});
                     // The payload has only 49 bytes, so no block can be that long. The word is
                     // left in place and counted as bitstream: 40 + 4 = 44.
                     PutU32(&b, 0x7FFFFFF0);
                     return b;
                   },
                   true, false, 5, 44, true},
        UnwrapCase{"TaggedBlockIsRemovedFromLongPayloads",
                   [] {
                     // The tag is not masked here. The payload is 2273 bytes in all, against 2173
                     // in the next case, where the same block stays.
                     Bytes block = Words({220, 211, 111, 220});
                     block.resize(1168, 0x11);
                     return Concat({kD, Filler(1100), block});
                   },
                   true, false, 5, 1100, true},
        UnwrapCase{"TaggedBlockStaysInShortPayloads",
                   [] {
                     Bytes block = Words({220, 211, 111, 220});
                     block.resize(1168, 0x11);
                     return Concat({kD, Filler(1000), block});
                   },
                   true, false, 5, 1000 + 1168, true},
        UnwrapCase{"LegacyLosesItsChecksumWord",
                   [] {
                     Bytes b = Filler(40);
                     // 9 is not the checksum of the filler. The legacy form accepts that: the last
                     // word is dropped either way, and a match only decides whether
                     // extended-header mode is reported.
                     PutU32(&b, 9);
                     return b;
                   },
                   true, false, 0, 40},
        UnwrapCase{"LegacyWithMatchingChecksumSwitchesExtendedHeaderOn",
                   [] {
                     Bytes b = Filler(40);
                     AppendChecksum(&b);
                     return b;
                   },
                   true, false, 0, 40, false, true},
        UnwrapCase{"LegacyShorterThan13IsRejected", [] { return Filler(12); }, true, true},
        UnwrapCase{"LegacyTailChainIsRemoved",
                   [] {
                     Bytes b = Filler(60);
                     PutU32(&b, 9);
                     // The chain is taken apart from its end marker backwards, so `c` goes first.
                     // Each block ends in its length word and four tag words. For `a` the length
                     // 12 is the data size itself, while `c` carries 5 for 75 bytes, 70 more than
                     // its word says. Last, the 9 goes as the checksum word, leaving 60.
                     const Bytes a = Concat({Filler(12), Words({12, 1000, 1001, 1002, 1003})});
                     const Bytes c = Concat({Filler(5 + 70), Words({5, 9, 18, 27, 36})});
                     return Concat({b, a, c, Words({142, 153, 164, 175})});
                   },
                   true, false, 0, 60},
        UnwrapCase{"TailChainLengthReachingBeforeTheStartEndsTheChain",
                   [] {
                     Bytes b = Filler(60);
                     PutU32(&b, 9);
                     return Concat({b, Words({0xFFFFFF00, 1000, 1001, 1002, 1003}),
                                    Words({142, 153, 164, 175})});
                   },
                   // The chain marker goes; the bad block stays and its last word is taken
                   // as the checksum.
                   true, false, 0, 64 + 20 - 4},
        UnwrapCase{
            "ShortTagWithLengthAbove3520EndsTheChain",
            [] {
              Bytes b = Filler(60);
              PutU32(&b, 9);
              // Only the 16-byte chain marker is removed. The block stays, and its last word, 100,
              // is dropped as the checksum: 64 + 20 - 4 = 80.
              return Concat({b, Words({3521, 123, 456, 789, 100}), Words({142, 153, 164, 175})});
            },
            true, false, 0, 64 + 20 - 4},
        UnwrapCase{"NewStyleTrailerFlipsAndKeepsTheBlocksFirstWord",
                   [] {
                     // Seven words and 32 mask bytes make a block of 60, with the mask length in
                     // the last word. Of the 130 bytes in all, 50 + 4 remain. maskLength is 32
                     // while maskBlockRead stays false, so a trailer's mask does not count as a
                     // mask block.
                     Bytes block = Concat({Words({101, 202, 303, 404, 0, 0, 32}), Filler(32)});
                     Bytes b = Concat({Filler(50), block});
                     PutU32(&b, static_cast<uint32_t>(block.size()));
                     return Concat({b, Words({21, 32, 43, 54})});
                   },
                   true, false, 0, 54, false, false, true, false, 32},
        UnwrapCase{"NewStyleTrailerMaskAbove10240IsRejected",
                   [] {
                     // One above the limit. The flip is reported even though the payload is
                     // rejected.
                     Bytes block = Words({101, 202, 303, 404, 0, 0, 10241});
                     Bytes b = Concat({Filler(50), block});
                     PutU32(&b, static_cast<uint32_t>(block.size()));
                     return Concat({b, Words({21, 32, 43, 54})});
                   },
                   true, true, 0, 0, false, false, true},
        UnwrapCase{
            "NewStyleTrailerOffsetPastTheEndLeavesTheLength",
            [] {
              // The sixth word now points far past the end. No mask is taken and all 130 bytes
              // stay in the bitstream, but the trailer itself still flips the picture.
              Bytes block = Concat({Words({101, 202, 303, 404, 0, 0xFFFFFFF0, 32}), Filler(32)});
              Bytes b = Concat({Filler(50), block});
              PutU32(&b, static_cast<uint32_t>(block.size()));
              return Concat({b, Words({21, 32, 43, 54})});
            },
            true, false, 0, 50 + 60 + 20, false, false, true},
        UnwrapCase{"NewStyleTrailerLengthReachingBeforeTheStartLeavesTheLength",
                   [] {
                     Bytes b = Filler(50);
                     PutU32(&b, 0x7FFFFFFF);
                     return Concat({b, Words({21, 32, 43, 54})});
                   },
                   true, false, 0, 70, false, false, true}),
    [](const testing::TestParamInfo<UnwrapCase>& info) { return info.param.name; });

// Four bytes are enough to recognise form A, but the first four of D's five are not enough for D.
// The last case is a bare MPEG-4 stream: its start code begins with 00 like C's marker and must
// still count as legacy.
TEST(UnwrapForms, RecognisesTheMarkers) {
  const struct {
    Bytes bytes;
    media::PayloadForm form;
  } cases[] = {{{0x0A, 0x0B, 0x0C, 0x0D}, media::PayloadForm::kA},
               {{0x0F, 0x10, 0x11, 0x12, 0x13}, media::PayloadForm::kB},
               {{0x00, 0x01, 0x02, 0x03, 0x04}, media::PayloadForm::kC},
               {{0x05, 0x06, 0x07, 0x08, 0x09}, media::PayloadForm::kD},
               {{0x05, 0x06, 0x07, 0x08}, media::PayloadForm::kLegacy},
               {{0x00, 0x00, 0x01, 0xB0, 0x01}, media::PayloadForm::kLegacy}};
  for (const auto& c : cases) {
    EXPECT_EQ(media::RecognisePayloadForm(c.bytes.data(), c.bytes.size()), c.form);
  }
}

}  // namespace
