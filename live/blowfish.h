// The Blowfish block cipher, as the tagged recorders use it to protect the login fields.
//
// The recorder reads each 8-byte block as two little-endian 32-bit words (bytes 0-3 the left
// half, bytes 4-7 the right half), so the byte order differs from the usual big-endian
// presentation of the cipher; the cipher itself is the published one.
#pragma once

#include <cstddef>
#include <cstdint>

namespace live {

class Blowfish {
 public:
  // Runs the standard key schedule. Key bytes are taken four at a time, big-endian, cycling
  // through the key. A key length of 0 is treated as a single zero byte.
  void SetKey(const uint8_t* key, size_t length);

  // Enciphers `length` bytes in ECB mode. A length that is not a multiple of 8 is padded with
  // zero bytes, so `out` must hold the length rounded up to a multiple of 8. In and out may be
  // the same buffer.
  void Encipher(const uint8_t* in, uint8_t* out, size_t length) const;
  // The inverse of Encipher for whole blocks; `length` must be a multiple of 8.
  void Decipher(const uint8_t* in, uint8_t* out, size_t length) const;

  // One block on its two halves.
  void EncipherBlock(uint32_t& left, uint32_t& right) const;
  void DecipherBlock(uint32_t& left, uint32_t& right) const;

 private:
  uint32_t F(uint32_t x) const;

  uint32_t m_p[18];
  uint32_t m_s[4][256];
};

}  // namespace live
