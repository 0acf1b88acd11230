// Wrapping an MPEG-4 bitstream in the payload forms a recorder sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

// The forms a simulated camera can send. The legacy forms end with a 4-byte checksum word
// (which the client always removes): kLegacy and kLegacyTailChain carry a word that does not
// match, kLegacyChecksum one that does, which announces extended headers. kC and
// kLegacyChecksum have the 40 extra bits inserted into every video object layer header.
enum class PayloadKind {
  kA,
  kB,
  kC,
  kD,
  kLegacy,
  kLegacyChecksum,
  kLegacyTailChain,
  kLegacyTrailer,
};

// A mask rectangle as the viewer sees it: rows counted from the top of the screen; right and
// bottom exclusive.
struct ScreenRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

struct WrapOptions {
  PayloadKind kind = PayloadKind::kA;
  uint8_t scrambleKey = 0x00;
  uint32_t tagMask = 0x00000000;
  // Marker forms: append a tagged mask block holding `masks`. The new-style trailer always
  // carries a mask block (with no rectangles when `masks` is empty).
  bool maskBlock = false;
  std::vector<ScreenRect> masks;
  int pictureHeight = 0;  // turns screen rows into the decoder's memory rows
  // Marker forms: append the tagged 1168-byte block when the payload is long enough for a
  // client to look for it.
  bool taggedBlock = false;
};

// Wraps bitstream[0..size) as `options` says. The bitstream's first picture row must be the
// one the form expects: the bottom row for every form but the new-style trailer, whose
// pictures the client flips.
std::vector<uint8_t> WrapPayload(const uint8_t* bitstream, size_t size, const WrapOptions& options);

// True for the kinds whose recorders encode pictures top-down.
inline bool EncodesTopDown(PayloadKind kind) {
  return kind == PayloadKind::kLegacyTrailer;
}

// True for the kinds that carry the 40 extra header bits.
inline bool HasExtendedHeader(PayloadKind kind) {
  return kind == PayloadKind::kC || kind == PayloadKind::kLegacyChecksum;
}

}  // namespace sim
