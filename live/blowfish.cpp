// Blowfish key schedule and block operations.
#include "live/blowfish.h"

#include <cstring>

#include "live/blowfish_tables.h"
#include "live/byte_order.h"

namespace live {

// Runs a 16-round Feistel cipher over 8-byte blocks. SetKey must come first, because it fills the
// subkeys and S-boxes that everything else reads. The block methods only xor the result of F into
// the other half, so deciphering needs no inverse of F.
uint32_t Blowfish::F(uint32_t x) const {
  return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xFF]) ^ m_s[2][(x >> 8) & 0xFF]) +
         m_s[3][x & 0xFF];
}

void Blowfish::EncipherBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 0; i < 16; ++i) {
    l ^= m_p[i];
    r ^= F(l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  // Undoes the last round's swap, so the final two subkeys meet the halves that DecipherBlock
  // expects.
  uint32_t t = l;
  l = r;
  r = t;
  r ^= m_p[16];
  l ^= m_p[17];
  left = l;
  right = r;
}

void Blowfish::DecipherBlock(uint32_t& left, uint32_t& right) const {
  uint32_t l = left, r = right;
  for (int i = 17; i > 1; --i) {
    l ^= m_p[i];
    r ^= F(l);
    uint32_t t = l;
    l = r;
    r = t;
  }
  uint32_t t = l;
  l = r;
  r = t;
  r ^= m_p[1];
  l ^= m_p[0];
  left = l;
  right = r;
}

void Blowfish::SetKey(const uint8_t* key, size_t length) {
  static const uint8_t kZero = 0;
  if (length == 0) {
    key = &kZero;
    length = 1;
  }
  std::memcpy(m_p, kBlowfishP, sizeof m_p);
  std::memcpy(m_s, kBlowfishS, sizeof m_s);
  size_t at = 0;
  for (uint32_t& p : m_p) {
    uint32_t word = 0;
    for (int k = 0; k < 4; ++k) {
      word = (word << 8) | key[at];
      // A short key wraps inside a word: bytes a, b, c give abca, then bcab.
      at = (at + 1) % length;
    }
    p ^= word;
  }
  // The pair carries over through all 521 encipherments, each using the entries already replaced,
  // so the order is fixed.
  uint32_t l = 0, r = 0;
  for (int i = 0; i < 18; i += 2) {
    EncipherBlock(l, r);
    m_p[i] = l;
    m_p[i + 1] = r;
  }
  for (auto& box : m_s) {
    for (int i = 0; i < 256; i += 2) {
      EncipherBlock(l, r);
      box[i] = l;
      box[i + 1] = r;
    }
  }
}

void Blowfish::Encipher(const uint8_t* in, uint8_t* out, size_t length) const {
  for (size_t at = 0; at < length; at += 8) {
    // The zeroed copy supplies the padding: length 13 takes five bytes plus three zeros and writes
    // 16.
    uint8_t block[8] = {};
    std::memcpy(block, in + at, length - at < 8 ? length - at : 8);
    uint32_t l = GetU32(block), r = GetU32(block + 4);
    EncipherBlock(l, r);
    PutU32(out + at, l);
    PutU32(out + at + 4, r);
  }
}

void Blowfish::Decipher(const uint8_t* in, uint8_t* out, size_t length) const {
  for (size_t at = 0; at + 8 <= length; at += 8) {
    uint32_t l = GetU32(in + at), r = GetU32(in + at + 4);
    DecipherBlock(l, r);
    PutU32(out + at, l);
    PutU32(out + at + 4, r);
  }
}

}  // namespace live
