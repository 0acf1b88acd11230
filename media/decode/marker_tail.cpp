// The tagged blocks at the end of marker-form payloads: the 1168-byte block and the mask
// block with its text and mask data.
#include <cstdint>

#include "media/decode/mask_area.h"
#include "media/decode/payload_bytes.h"
#include "media/decode/payload_tails.h"

namespace media {
namespace {

constexpr size_t kTaggedBlockBytes = 1168;
constexpr size_t kTaggedBlockMinLength = 2192;
constexpr size_t kTagBytes = 16;
constexpr int64_t kMaxTextLength = 40960;
constexpr int64_t kMaxMaskLength = 10240;

// Reads the mask block at `block`, which ends at `end` (where its length word sits): 16 tag
// bytes, a text length and text, a mask length and mask data. Both lengths are the
// recorder's; they are taken only when they stay inside the block.
void ReadMaskBlock(const uint8_t* payload, size_t block, size_t end, UnwrappedPayload* out) {
  out->maskBlockRead = true;
  size_t at = block + kTagBytes;
  if (end - at < 4) return;
  const int64_t text = ReadS32Le(payload + at);
  at += 4;
  if (text < 0 || text >= kMaxTextLength || static_cast<uint64_t>(text) > end - at) return;
  at += static_cast<size_t>(text);
  if (end - at < 4) return;
  const int64_t mask = ReadS32Le(payload + at);
  at += 4;
  if (mask < 0 || mask >= kMaxMaskLength || static_cast<uint64_t>(mask) > end - at) return;
  out->mask = payload + at;
  out->maskLength = static_cast<size_t>(mask);
  out->maskTurned = false;
}

}  // namespace

void UnwrapMarkerTail(const uint8_t* payload, size_t* length, const UnwrapSettings& settings,
                      UnwrappedPayload* out) {
  size_t l = *length;
  if (l > kTaggedBlockMinLength && WordsAre(payload + l - kTaggedBlockBytes, 220, 211, 111, 220)) {
    l -= kTaggedBlockBytes;
  }
  if (l > 4) {
    const int64_t k = ReadS32Le(payload + l - 4);
    // The block must start inside the payload and hold its 16 tag bytes before the length
    // word; a length reaching further back is not a block of ours.
    if (k >= static_cast<int64_t>(kTagBytes) && static_cast<uint64_t>(k) <= l - 4) {
      const size_t block = l - 4 - static_cast<size_t>(k);
      if (WordsAre(payload + block, 101, 202, 303, 404, settings.tagMask)) {
        if (settings.mayReadMaskBlock) ReadMaskBlock(payload, block, l - 4, out);
        if (static_cast<uint64_t>(k) + 4 < l) l -= static_cast<size_t>(k) + 4;
      }
    }
  }
  *length = l >= kMarkerLength ? l - kMarkerLength : 0;
}

}  // namespace media
