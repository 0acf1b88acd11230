// Unwrapping, unscrambling and header cleaning of one payload into a copy of its bitstream.
#include "media/decode/elementary_stream.h"

#include "media/decode/mask_area.h"
#include "media/decode/payload_bytes.h"
#include "media/decode/payload_unwrap.h"
#include "media/decode/vol_header.h"

namespace media {
namespace {

constexpr uint8_t kVopStartCode = 0xB6;
constexpr uint32_t kIntraCoded = 0;

// The first 00 00 01 prefix at or after `from`; size when there is none.
size_t NextStartCode(const std::vector<uint8_t>& v, size_t from) {
  for (size_t i = from; i + 3 <= v.size(); ++i) {
    if (v[i] == 0 && v[i + 1] == 0 && v[i + 2] == 1) return i;
  }
  return v.size();
}

// Takes bits [bit, bit + 40) out of `v`. Removing whole bytes' worth keeps every later bit at
// its place within its byte, so one byte is merged and five are dropped.
bool RemoveExtraBits(std::vector<uint8_t>* v, size_t bit) {
  const size_t byte = bit / 8;
  const size_t shift = kExtendedVolBits / 8;
  if (byte + shift >= v->size()) return false;
  const unsigned keep = static_cast<unsigned>(bit % 8);
  const uint8_t high = static_cast<uint8_t>(0xFF00u >> keep);
  (*v)[byte] = static_cast<uint8_t>(((*v)[byte] & high) | ((*v)[byte + shift] & ~high));
  v->erase(v->begin() + static_cast<std::ptrdiff_t>(byte + 1),
           v->begin() + static_cast<std::ptrdiff_t>(byte + 1 + shift));
  return true;
}

// Reads the sizes of the video object layer headers and, for extended-header streams, takes
// their extra bits out.
void CleanVolHeaders(bool extended, ElementaryPicture* out) {
  std::vector<uint8_t>& v = out->bytes;
  for (size_t at = NextStartCode(v, 0); at < v.size(); at = NextStartCode(v, at + 3)) {
    if (!IsVolStartCode(v.data(), v.size(), at)) continue;
    const auto header =
        ParseVolHeader(v.data() + at, v.size() - at, extended ? kExtendedVolBits : 0);
    if (!header || !header->rectangular) continue;
    if (out->width == 0) {
      out->width = header->width;
      out->height = header->height;
    }
    if (extended) RemoveExtraBits(&v, at * 8 + header->extensionBit);
  }
}

bool HoldsMaskRects(const uint8_t* mask, size_t length) {
  return length >= MaskArea::kRectsOffset + MaskArea::kRectBytes &&
         ReadU32Le(mask + MaskArea::kCountOffset) != 0;
}

}  // namespace

bool CleanMpeg4Payload(uint8_t* payload, size_t length, uint8_t scramble_key, uint32_t tag_mask,
                       ElementaryStreamState* state, ElementaryPicture* out) {
  *out = ElementaryPicture();
  if (payload == nullptr || state == nullptr) return false;
  const UnwrapSettings settings{scramble_key, tag_mask, true};
  const UnwrappedPayload unwrapped = UnwrapPayload(payload, length, settings);
  if (unwrapped.extendedHeader) state->extendedHeader = true;
  if (unwrapped.flipped) state->topDown = true;
  if (unwrapped.mask != nullptr && HoldsMaskRects(unwrapped.mask, unwrapped.maskLength)) {
    state->masked = true;
  }
  if (!unwrapped.rejected) {
    const uint8_t* bitstream = payload + unwrapped.bitstreamOffset;
    out->bytes.assign(bitstream, bitstream + unwrapped.bitstreamLength);
  }
  RestorePayload(payload, unwrapped, scramble_key);
  if (out->bytes.empty()) return false;

  // Form C hands its marker bytes on to the decoder, which skips them; a file gets none of it.
  const size_t first = NextStartCode(out->bytes, 0);
  out->bytes.erase(out->bytes.begin(), out->bytes.begin() + static_cast<std::ptrdiff_t>(first));
  CleanVolHeaders(state->extendedHeader, out);

  const StartCode vop = [&] {
    StartCode found;
    for (size_t at = NextStartCode(out->bytes, 0); at + 4 < out->bytes.size();
         at = NextStartCode(out->bytes, at + 3)) {
      if (out->bytes[at + 3] == kVopStartCode) return StartCode{StartCodeKind::kVop, at};
    }
    return found;
  }();
  if (vop.kind != StartCodeKind::kVop) {
    *out = ElementaryPicture();
    return false;
  }
  out->configLength = vop.offset;
  out->keyFrame = (out->bytes[vop.offset + 4] >> 6) == kIntraCoded;
  return true;
}

}  // namespace media
