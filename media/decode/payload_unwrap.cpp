// Form recognition, checksum and unscrambling of the recorder's payloads.
#include "media/decode/payload_unwrap.h"

#include <cstring>

#include "media/decode/payload_bytes.h"
#include "media/decode/payload_tails.h"

namespace media {
namespace {

constexpr uint8_t kMarkerA[] = {0x0A, 0x0B, 0x0C, 0x0D};
constexpr uint8_t kMarkerB[] = {0x0F, 0x10, 0x11, 0x12, 0x13};
constexpr uint8_t kMarkerC[] = {0x00, 0x01, 0x02, 0x03, 0x04};
constexpr uint8_t kMarkerD[] = {0x05, 0x06, 0x07, 0x08, 0x09};
constexpr size_t kChecksumBytes = 4;
constexpr size_t kShortestChecksummed = 13;
// Scrambling applies only to payloads longer than this.
constexpr size_t kScrambleThreshold = 24;

template <size_t n>
bool StartsWith(const uint8_t* p, size_t length, const uint8_t (&marker)[n]) {
  return length >= n && std::memcmp(p, marker, n) == 0;
}

void Scramble(uint8_t* payload, uint8_t key) {
  for (size_t i = 0; i < kScrambleLength; ++i) payload[kScrambleOffset + i] ^= key;
}

// The checksum of step "checksum": expected value in the last 4 bytes, which are then dropped.
bool ChecksumMatches(const uint8_t* payload, size_t length, UnwrappedPayload* out) {
  out->checksummed = true;
  out->expectedChecksum = ReadU32Le(payload + length - kChecksumBytes);
  out->checksum = PayloadChecksum(payload, length);
  return out->checksum == out->expectedChecksum;
}

}  // namespace

PayloadForm RecognisePayloadForm(const uint8_t* payload, size_t length) {
  if (payload == nullptr) return PayloadForm::kLegacy;
  if (StartsWith(payload, length, kMarkerA)) return PayloadForm::kA;
  if (StartsWith(payload, length, kMarkerB)) return PayloadForm::kB;
  if (StartsWith(payload, length, kMarkerC)) return PayloadForm::kC;
  if (StartsWith(payload, length, kMarkerD)) return PayloadForm::kD;
  return PayloadForm::kLegacy;
}

UnwrappedPayload UnwrapPayload(uint8_t* payload, size_t length, const UnwrapSettings& settings) {
  UnwrappedPayload out;
  out.form = RecognisePayloadForm(payload, length);
  if (payload == nullptr || length == 0) {
    out.rejected = true;
    return out;
  }
  if (out.form == PayloadForm::kLegacy) {
    UnwrapLegacy(payload, length, &out);
    return out;
  }

  size_t current = length;
  switch (out.form) {
    case PayloadForm::kA:
    case PayloadForm::kB:
      if (length < kShortestChecksummed || !ChecksumMatches(payload, length, &out)) {
        out.rejected = true;
        return out;
      }
      current = length - kChecksumBytes;
      if (current > kScrambleThreshold) {
        Scramble(payload, settings.scrambleKey);
        out.unscrambled = true;
      }
      break;
    case PayloadForm::kC:
      // The recorder's extended headers are announced by the form itself, before anything
      // about this payload is known to be sound.
      out.extendedHeader = true;
      if (length > kScrambleThreshold) {
        Scramble(payload, settings.scrambleKey);
        out.unscrambled = true;
      }
      if (length < kShortestChecksummed || !ChecksumMatches(payload, length, &out)) {
        out.rejected = true;
        return out;
      }
      current = length - kChecksumBytes;
      break;
    case PayloadForm::kD:
      if (length > kScrambleThreshold) {
        Scramble(payload, settings.scrambleKey);
        out.unscrambled = true;
      }
      break;
    case PayloadForm::kLegacy:
      break;
  }

  UnwrapMarkerTail(payload, &current, settings, &out);
  // Form C hands its marker bytes on to the decoder, yet its length is shortened by the
  // marker's 5 bytes like the others; its recorders pad the bitstream to match.
  out.bitstreamOffset = out.form == PayloadForm::kC ? 0 : kMarkerLength;
  out.bitstreamLength = current;
  return out;
}

void RestorePayload(uint8_t* payload, const UnwrappedPayload& unwrapped, uint8_t scrambleKey) {
  if (payload != nullptr && unwrapped.unscrambled) Scramble(payload, scrambleKey);
}

}  // namespace media
