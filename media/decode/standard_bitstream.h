// StandardBitstream: the recorder's payloads turned into the plain MPEG-4 bitstream that a
// container holds and any decoder reads, picture by picture, without decoding them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/decode/mask_area.h"

namespace media {

// vop_coding_type of a picture; kNone when a payload holds no picture start code.
enum class VopType { kNone, kIntra, kPredicted, kBidirectional, kSprite };

// What one payload gave.
struct StandardPicture {
  // The payload is one StreamDecoder rejects (a checksum that does not match, a length below
  // the shortest form): nothing was extracted.
  bool rejected = false;
  VopType type = VopType::kNone;
  // The bitstream carries a rectangular video object layer header, of this picture size.
  bool hasHeader = false;
  int width = 0;
  int height = 0;
  // Bytes of stream headers (visual object sequence, object, layer) before the picture's start
  // code: what a container keeps as the codec's set-up.
  size_t headerBytes = 0;
};

// One per stream, used by one thread. It takes off what StreamDecoder takes off (markers,
// checksums, trailers, mask blocks) and undoes the scrambling; it also drops what the decoder
// skips over (bytes before the first start code, the trailer word that the new-style trailer
// leaves behind) and, once extended-header mode is on, removes the 40 extra bits from every
// video object layer header. The modes only move forward, as in StreamDecoder.
//
// The masks cannot be painted into pictures that are not decoded: they are tracked, so that a
// caller can tell whether a picture would have had parts blacked out.
class StandardBitstream {
 public:
  explicit StandardBitstream(uint8_t scrambleKey = 0x00, uint32_t tagMask = 0x00000000)
      : m_scrambleKey(scrambleKey), m_tagMask(tagMask) {}

  // Puts the bitstream of one payload into *out (replacing what it held; empty when nothing
  // was extracted). The payload is worked on in place; its bytes are as they were on return.
  StandardPicture Extract(uint8_t* payload, size_t length, std::vector<uint8_t>* out);

  // Pictures are stored top row first (recorders with the new-style trailer). Otherwise they
  // are stored bottom row first, as every other recorder encodes them: a decoder that is not
  // told shows them upside down.
  bool TopDown() const { return m_flipped; }
  bool ExtendedHeaderMode() const { return m_extendedHeader; }
  // The masks in force, rows in the decoder's memory order.
  const MaskArea& Mask() const { return m_mask; }
  // Some mask rectangle in force covers part of a width x height picture.
  bool Masks(int width, int height) const;

 private:
  // Removes the 40 extra bits from the header at `vol` and returns its size; false when the
  // header is not a rectangular one that can be read.
  bool ReadHeader(std::vector<uint8_t>* bits, size_t vol, int* width, int* height) const;

  uint8_t m_scrambleKey;
  uint32_t m_tagMask;
  bool m_extendedHeader = false;
  bool m_flipped = false;
  int m_maskBlocksRead = 0;
  int m_lastHeight = 0;
  MaskArea m_mask;
};

}  // namespace media
