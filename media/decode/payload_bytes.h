// Little-endian field access and the byte sum the recorder puts behind its payloads.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

inline uint32_t ReadU32Le(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t ReadS32Le(const uint8_t* p) {
  return static_cast<int32_t>(ReadU32Le(p));
}

inline void WriteU32Le(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

// True when the four little-endian words at p are a, b, c and d, each XORed with `mask`.
inline bool WordsAre(const uint8_t* p, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                     uint32_t mask = 0) {
  return (ReadU32Le(p) ^ mask) == a && (ReadU32Le(p + 4) ^ mask) == b &&
         (ReadU32Le(p + 8) ^ mask) == c && (ReadU32Le(p + 12) ^ mask) == d;
}

// The recorder's checksum of a payload of `length` bytes whose last 4 bytes carry the expected
// value: the 32-bit sum of every eighth byte, P[0], P[8], P[16], ..., below length - 12.
inline uint32_t PayloadChecksum(const uint8_t* p, size_t length) {
  uint32_t sum = 0;
  if (length <= 12) return 0;
  for (size_t i = 0; i < length - 12; i += 8) sum += p[i];
  return sum;
}

}  // namespace media
