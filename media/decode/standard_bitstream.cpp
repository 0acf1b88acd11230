// StandardBitstream: unwrapping into a copy, the extended headers' bits taken out, and the
// first picture's type.
#include "media/decode/standard_bitstream.h"

#include <algorithm>

#include "media/decode/payload_unwrap.h"
#include "media/decode/vol_header.h"

namespace media {
namespace {

// Tagged mask blocks of the marker forms are read from the first three payloads that carry
// one, as StreamDecoder reads them.
constexpr int kMaskBlocksRead = 3;
// The new-style trailer's block leaves its first word behind the bitstream; without a block,
// its length word and the four trailer words stay there.
constexpr size_t kTrailerWordLeft = 4;
constexpr size_t kTrailerLeft = 20;
constexpr uint8_t kVopCode = 0xB6;

// Offset of the first 00 00 01 prefix in data[0..size), or size when there is none.
size_t FirstStartCode(const uint8_t* data, size_t size) {
  for (size_t i = 0; i + 3 <= size; ++i) {
    if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) return i;
  }
  return size;
}

// Takes bits [bit, bit + 40) out of *bits. Every later bit keeps its place within its byte,
// since 40 bits are 5 whole bytes.
void RemoveExtraBits(std::vector<uint8_t>* bits, size_t bit) {
  const size_t byte = bit / 8;
  const unsigned keep = static_cast<unsigned>(bit % 8);  // high bits of `byte` that stay
  constexpr size_t kShift = kExtendedVolBits / 8;
  if (keep == 0) {
    bits->erase(bits->begin() + byte, bits->begin() + byte + kShift);
    return;
  }
  const uint8_t high = static_cast<uint8_t>(0xFFu << (8 - keep));
  (*bits)[byte] = static_cast<uint8_t>(((*bits)[byte] & high) | ((*bits)[byte + kShift] & ~high));
  bits->erase(bits->begin() + byte + 1, bits->begin() + byte + 1 + kShift);
}

VopType TypeOf(uint8_t bits) {
  switch (bits >> 6) {
    case 0:
      return VopType::kIntra;
    case 1:
      return VopType::kPredicted;
    case 2:
      return VopType::kBidirectional;
    default:
      return VopType::kSprite;
  }
}

}  // namespace

bool StandardBitstream::ReadHeader(std::vector<uint8_t>* bits, size_t vol, int* width,
                                   int* height) const {
  const size_t extra = m_extendedHeader ? kExtendedVolBits : 0;
  const auto header = ParseVolHeader(bits->data() + vol, bits->size() - vol, extra);
  if (!header || !header->rectangular) return false;
  if (m_extendedHeader) {
    const size_t bit = vol * 8 + header->extensionBit;
    // The parse read the size's markers, not necessarily all 40 bits behind them.
    if (bit + kExtendedVolBits > bits->size() * 8) return false;
    RemoveExtraBits(bits, bit);
  }
  *width = header->width;
  *height = header->height;
  return true;
}

StandardPicture StandardBitstream::Extract(uint8_t* payload, size_t length,
                                           std::vector<uint8_t>* out) {
  out->clear();
  StandardPicture picture;
  const UnwrapSettings settings{m_scrambleKey, m_tagMask, m_maskBlocksRead < kMaskBlocksRead};
  const UnwrappedPayload unwrapped = UnwrapPayload(payload, length, settings);
  if (unwrapped.extendedHeader) m_extendedHeader = true;
  if (unwrapped.flipped) m_flipped = true;
  if (unwrapped.maskBlockRead) ++m_maskBlocksRead;
  const size_t begin = unwrapped.bitstreamOffset;
  size_t size = unwrapped.bitstreamLength;
  if (unwrapped.rejected || begin > length || size > length - begin) {
    RestorePayload(payload, unwrapped, m_scrambleKey);
    picture.rejected = true;
    return picture;
  }
  if (unwrapped.form == PayloadForm::kLegacy && unwrapped.flipped) {
    const size_t left = unwrapped.mask != nullptr ? kTrailerWordLeft : kTrailerLeft;
    size -= std::min(size, left);
  }
  // Form C hands its marker bytes on; the decoder looks for the first start code, and so does
  // any other.
  const size_t first = FirstStartCode(payload + begin, size);
  out->assign(payload + begin + first, payload + begin + size);
  std::vector<uint8_t> mask;
  if (unwrapped.mask != nullptr) mask.assign(unwrapped.mask, unwrapped.mask + unwrapped.maskLength);
  const bool maskTurned = unwrapped.maskTurned;
  RestorePayload(payload, unwrapped, m_scrambleKey);

  // Headers up to the first picture; the decoder stops after that picture, and so does this.
  size_t pos = 0;
  while (pos < out->size()) {
    const StartCode code = FindVolOrVop(out->data() + pos, out->size() - pos);
    if (code.kind == StartCodeKind::kNone) break;
    const size_t at = pos + code.offset;
    if (code.kind == StartCodeKind::kVol) {
      int width = 0, height = 0;
      if (ReadHeader(out, at, &width, &height)) {
        picture.hasHeader = true;
        picture.width = width;
        picture.height = height;
        m_lastHeight = height;
      }
      pos = at + 4;
      continue;
    }
    if (at + 4 < out->size() && (*out)[at + 3] == kVopCode) {
      picture.type = TypeOf((*out)[at + 4]);
      picture.headerBytes = at;
    }
    break;
  }
  if (unwrapped.mask != nullptr) {
    m_mask.Take(mask.data(), mask.size(), maskTurned ? m_lastHeight : 0);
  }
  return picture;
}

bool StandardBitstream::Masks(int width, int height) const {
  for (const MaskRect& r : m_mask.Rects()) {
    const int left = std::clamp(r.left, 0, width);
    const int right = std::clamp(r.right, 0, width);
    const int top = std::clamp(r.top, 0, height);
    const int bottom = std::clamp(r.bottom, 0, height);
    if (right > left && bottom > top) return true;
  }
  return false;
}

}  // namespace media
