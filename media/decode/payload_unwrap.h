// Recognising the recorder's payload forms and taking off what surrounds the MPEG-4
// bitstream: markers, checksums, scrambled bytes, trailer blocks and mask blocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// A: 0A 0B 0C 0D; B: 0F 10 11 12 13; C: 00 01 02 03 04; D: 05 06 07 08 09; legacy: any other.
enum class PayloadForm { kA, kB, kC, kD, kLegacy };

inline constexpr size_t kMarkerLength = 5;
// P[5]..P[20] are scrambled in the marker forms.
inline constexpr size_t kScrambleOffset = 5;
inline constexpr size_t kScrambleLength = 16;

PayloadForm RecognisePayloadForm(const uint8_t* payload, size_t length);

// What unwrapping needs to know about the instance that decodes.
struct UnwrapSettings {
  uint8_t scrambleKey = 0x00;
  uint32_t tagMask = 0x00000000;
  // Marker-form mask blocks are read only while fewer than 3 have been read.
  bool mayReadMaskBlock = true;
};

// The outcome of unwrapping one payload. The payload is worked on in place: when `unscrambled`
// is set, P[5..21) hold the plain bytes until RestorePayload XORs them back.
struct UnwrappedPayload {
  PayloadForm form = PayloadForm::kLegacy;
  bool rejected = false;
  size_t bitstreamOffset = 0;
  size_t bitstreamLength = 0;
  bool unscrambled = false;
  // This payload switches extended-header mode on (form C always, even when it is then
  // rejected; a legacy payload whose checksum matches).
  bool extendedHeader = false;
  // This payload carries the new-style trailer, which switches flipped mode on.
  bool flipped = false;
  bool checksummed = false;
  uint32_t checksum = 0;
  uint32_t expectedChecksum = 0;
  // A marker-form mask block was read (whether or not it held usable mask data).
  bool maskBlockRead = false;
  // New mask data, pointing into the payload; valid until the payload is restored or changed.
  const uint8_t* mask = nullptr;
  size_t maskLength = 0;
  // The mask came with the new-style trailer, whose rectangles count rows from the top.
  bool maskTurned = false;
};

// Unwraps `payload` of `length` bytes. Every length and offset the payload carries is checked
// against the payload before it is used; one that would reach outside it ends that step of the
// unwrapping and leaves the rest of the payload as it is.
UnwrappedPayload UnwrapPayload(uint8_t* payload, size_t length, const UnwrapSettings& settings);

// XORs the unscrambled bytes back, so the caller's payload is as it was received.
void RestorePayload(uint8_t* payload, const UnwrappedPayload& unwrapped, uint8_t scrambleKey);

}  // namespace media
