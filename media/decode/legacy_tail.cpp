// The legacy form's trailers: the tail chain of tagged blocks, the new-style trailer with its
// mask block, and the checksum word.
#include <cstdint>

#include "media/decode/mask_area.h"
#include "media/decode/payload_bytes.h"
#include "media/decode/payload_tails.h"

namespace media {
namespace {

constexpr size_t kChainMarkerBytes = 16;
constexpr size_t kChainMinLength = 32;
constexpr uint32_t kShortChainMax = 3520;
constexpr size_t kTrailerBytes = 20;  // the length word and the four trailer words
constexpr size_t kShortestChecksummed = 13;

// How much one round of the tail chain removes for the tag at the end of p[0..l): 0 for a tag
// that ends the chain.
uint64_t ChainCut(const uint8_t* p, size_t l) {
  const uint8_t* tag = p + l - 16;
  const uint64_t k = ReadU32Le(p + l - 20);
  if (WordsAre(tag, 123, 456, 789, 100)) return k >= 1 && k <= kShortChainMax ? k + 20 : 0;
  if (WordsAre(tag, 1000, 1001, 1002, 1003)) return k + 20;
  if (WordsAre(tag, 111, 222, 333, 444) || WordsAre(tag, 142, 153, 164, 175) ||
      WordsAre(tag, 555, 666, 777, 888) || WordsAre(tag, 455, 566, 677, 788) ||
      WordsAre(tag, 9, 18, 27, 36)) {
    return k + 90;
  }
  return 0;
}

size_t RemoveTailChain(const uint8_t* p, size_t l) {
  if (l < kChainMarkerBytes || !WordsAre(p + l - 16, 142, 153, 164, 175)) return l;
  l -= kChainMarkerBytes;
  while (l > kChainMinLength) {
    const uint64_t cut = ChainCut(p, l);
    // A length reaching before the payload's start ends the chain where it is.
    if (cut == 0 || cut > l) break;
    l -= static_cast<size_t>(cut);
  }
  return l;
}

bool HasNewStyleTrailer(const uint8_t* p, size_t l) {
  return l >= kTrailerBytes && p[l - 16] == 21 && p[l - 12] == 32 && p[l - 8] == 43 &&
         p[l - 4] == 54;
}

// The block before the new-style trailer: 16 tag bytes, a word, an offset O at +20, and at
// +O+24 a mask length M followed by M bytes of mask data. Returns the new length, or l when
// the block is absent or reaches outside the payload.
size_t ReadTrailerBlock(const uint8_t* p, size_t l, UnwrappedPayload* out) {
  const size_t end = l - kTrailerBytes;  // the block ends where the length word sits
  const uint64_t k = ReadU32Le(p + end);
  if (k < 24 || k > end) return l;
  const size_t block = end - static_cast<size_t>(k);
  if (!WordsAre(p + block, 101, 202, 303, 404)) return l;
  const uint64_t offset = ReadU32Le(p + block + 20);
  const uint64_t lengthAt = block + offset + 24;
  if (lengthAt + 4 > end) return l;
  const uint64_t mask = ReadU32Le(p + lengthAt);
  if (mask > MaskArea::kMaxBytes) {
    out->rejected = true;
    return l;
  }
  if (lengthAt + 4 + mask > end) return l;
  out->mask = p + lengthAt + 4;
  out->maskLength = static_cast<size_t>(mask);
  out->maskTurned = true;
  // The block's first 4 bytes stay behind the bitstream; the decoder ignores them.
  return l - static_cast<size_t>(k) - 16;
}

}  // namespace

void UnwrapLegacy(const uint8_t* payload, size_t length, UnwrappedPayload* out) {
  size_t l = RemoveTailChain(payload, length);
  if (HasNewStyleTrailer(payload, l)) {
    out->flipped = true;
    l = ReadTrailerBlock(payload, l, out);
    out->bitstreamOffset = 0;
    out->bitstreamLength = l;
    return;
  }
  if (l < kShortestChecksummed) {
    out->rejected = true;
    return;
  }
  out->checksummed = true;
  out->expectedChecksum = ReadU32Le(payload + l - 4);
  out->checksum = PayloadChecksum(payload, l);
  // Legacy recorders announce their extended headers by a checksum that matches; a payload
  // whose word does not match is decoded all the same.
  out->extendedHeader = out->checksum == out->expectedChecksum;
  out->bitstreamOffset = 0;
  out->bitstreamLength = l - 4;
}

}  // namespace media
