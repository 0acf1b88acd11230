// Markers, tagged blocks, trailers, checksums and scrambling as the recorders put them
// around their bitstreams.
#include "sim/camera/payload_wrap.h"

#include <cstring>
#include <initializer_list>

#include "media/decode/payload_bytes.h"
#include "sim/camera/vol_extension.h"

namespace sim {
namespace {

using Bytes = std::vector<uint8_t>;

constexpr size_t kScrambleOffset = 5;
constexpr size_t kScrambleLength = 16;
constexpr size_t kScrambleThreshold = 24;
constexpr size_t kTaggedBlockMinLength = 2192;
constexpr size_t kTaggedBlockBytes = 1168;
// Form C hands its marker to the decoder but is shortened by the marker's length; its
// recorders put this many bytes of padding behind the bitstream.
constexpr size_t kFormCPadding = 5;

void PutU32(Bytes* out, uint32_t v) {
  uint8_t b[4];
  media::WriteU32Le(b, v);
  out->insert(out->end(), b, b + 4);
}

void PutWords(Bytes* out, std::initializer_list<uint32_t> words, uint32_t mask = 0) {
  for (uint32_t w : words) PutU32(out, w ^ mask);
}

void Scramble(Bytes* payload, uint8_t key) {
  for (size_t i = 0; i < kScrambleLength; ++i) (*payload)[kScrambleOffset + i] ^= key;
}

// The checksum the payload gets when `payload` is followed by its 4 checksum bytes.
uint32_t ChecksumBefore(const Bytes& payload) {
  return media::PayloadChecksum(payload.data(), payload.size() + 4);
}

// Mask data: 8 bytes, the count, 20 bytes, then the rectangles, 16 bytes each. Rows are the
// decoder's memory rows unless `turned`, in which case they count from the top of the picture
// (the client turns them over).
Bytes MaskData(const std::vector<ScreenRect>& masks, int height, bool turned) {
  Bytes data(8, 0);
  PutU32(&data, static_cast<uint32_t>(masks.size()));
  data.resize(32, 0);
  for (const ScreenRect& r : masks) {
    const int top = turned ? r.top : height - r.bottom;
    const int bottom = turned ? r.bottom : height - r.top;
    PutU32(&data, static_cast<uint32_t>(r.left));
    PutU32(&data, static_cast<uint32_t>(top));
    PutU32(&data, static_cast<uint32_t>(r.right));
    PutU32(&data, static_cast<uint32_t>(bottom));
  }
  return data;
}

// The marker forms' mask block and its length word: tag, text, mask data.
void PutMaskBlock(Bytes* out, const WrapOptions& options) {
  static const char kText[] = "Privacy";
  const Bytes mask = MaskData(options.masks, options.pictureHeight, false);
  const size_t start = out->size();
  PutWords(out, {101, 202, 303, 404}, options.tagMask);
  PutU32(out, sizeof(kText) - 1);
  out->insert(out->end(), kText, kText + sizeof(kText) - 1);
  PutU32(out, static_cast<uint32_t>(mask.size()));
  out->insert(out->end(), mask.begin(), mask.end());
  PutU32(out, static_cast<uint32_t>(out->size() - start));
}

void PutTaggedBlock(Bytes* out) {
  PutWords(out, {220, 211, 111, 220});
  for (size_t i = 0; i < kTaggedBlockBytes - 16; ++i) out->push_back(static_cast<uint8_t>(i * 7));
}

Bytes WrapMarkerForm(Bytes bitstream, const WrapOptions& options) {
  static const uint8_t kMarkers[][5] = {{0x0A, 0x0B, 0x0C, 0x0D, 0x0E},
                                        {0x0F, 0x10, 0x11, 0x12, 0x13},
                                        {0x00, 0x01, 0x02, 0x03, 0x04},
                                        {0x05, 0x06, 0x07, 0x08, 0x09}};
  const PayloadKind kind = options.kind;
  const uint8_t* marker = kMarkers[static_cast<int>(kind)];
  Bytes out(5 + bitstream.size());
  std::memcpy(out.data(), marker, 5);
  if (!bitstream.empty()) std::memcpy(out.data() + 5, bitstream.data(), bitstream.size());
  if (kind == PayloadKind::kC) out.insert(out.end(), kFormCPadding, 0);
  if (options.maskBlock) PutMaskBlock(&out, options);
  if (options.taggedBlock && out.size() + kTaggedBlockBytes > kTaggedBlockMinLength) {
    PutTaggedBlock(&out);
  }
  switch (kind) {
    case PayloadKind::kA:
    case PayloadKind::kB:
      if (out.size() > kScrambleThreshold) Scramble(&out, options.scrambleKey);
      PutU32(&out, ChecksumBefore(out));
      break;
    case PayloadKind::kC: {
      const uint32_t sum = ChecksumBefore(out);  // over the plain bytes
      if (out.size() + 4 > kScrambleThreshold) Scramble(&out, options.scrambleKey);
      PutU32(&out, sum);
      break;
    }
    default:
      if (out.size() > kScrambleThreshold) Scramble(&out, options.scrambleKey);
      break;
  }
  return out;
}

// Three chained blocks of the kinds the client knows, behind the checksum word.
void PutTailChain(Bytes* out) {
  auto block = [out](std::initializer_list<uint32_t> tag, uint32_t k, size_t extra) {
    for (size_t i = 0; i < k + extra; ++i) out->push_back(static_cast<uint8_t>(0x40 + i));
    PutU32(out, k);
    PutWords(out, tag);
  };
  block({555, 666, 777, 888}, 10, 70);
  block({1000, 1001, 1002, 1003}, 12, 0);
  block({123, 456, 789, 100}, 8, 0);
  PutWords(out, {142, 153, 164, 175});
}

// The new-style trailer: a block with an offset to its mask data, its length, and the four
// trailer words.
void PutTrailer(Bytes* out, const WrapOptions& options) {
  constexpr uint32_t kOffset = 8;
  const Bytes mask = MaskData(options.masks, options.pictureHeight, true);
  const size_t start = out->size();
  PutWords(out, {101, 202, 303, 404});
  PutU32(out, 0);
  PutU32(out, kOffset);
  out->insert(out->end(), kOffset, 0xEE);
  PutU32(out, static_cast<uint32_t>(mask.size()));
  out->insert(out->end(), mask.begin(), mask.end());
  PutU32(out, static_cast<uint32_t>(out->size() - start));
  PutWords(out, {21, 32, 43, 54});
}

Bytes WrapLegacy(Bytes bitstream, const WrapOptions& options) {
  if (options.kind == PayloadKind::kLegacyTrailer) {
    PutTrailer(&bitstream, options);
    return bitstream;
  }
  const uint32_t sum = ChecksumBefore(bitstream);
  PutU32(&bitstream, options.kind == PayloadKind::kLegacyChecksum ? sum : sum + 1);
  if (options.kind == PayloadKind::kLegacyTailChain) PutTailChain(&bitstream);
  return bitstream;
}

}  // namespace

std::vector<uint8_t> WrapPayload(const uint8_t* bitstream, size_t size,
                                 const WrapOptions& options) {
  Bytes plain(bitstream, bitstream + size);
  if (HasExtendedHeader(options.kind)) InsertExtendedVolBits(&plain);
  switch (options.kind) {
    case PayloadKind::kA:
    case PayloadKind::kB:
    case PayloadKind::kC:
    case PayloadKind::kD:
      return WrapMarkerForm(std::move(plain), options);
    default:
      return WrapLegacy(std::move(plain), options);
  }
}

}  // namespace sim
