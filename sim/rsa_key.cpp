// RsaKey: key pair from two primes, deciphering of credential bytes.
#include "sim/rsa_key.h"

namespace sim {

uint32_t PowMod(uint64_t base, uint64_t exponent, uint32_t modulus) {
  if (modulus == 1) return 0;
  uint64_t result = 1;
  base %= modulus;
  // Both factors stay below 2^32, so every product fits 64 bits.
  while (exponent != 0) {
    if (exponent & 1) result = result * base % modulus;
    base = base * base % modulus;
    exponent >>= 1;
  }
  return static_cast<uint32_t>(result);
}

namespace {

// The inverse of e modulo m, or 0 when there is none.
uint64_t Inverse(uint64_t e, uint64_t m) {
  int64_t t = 0, new_t = 1;
  int64_t r = static_cast<int64_t>(m), new_r = static_cast<int64_t>(e % m);
  while (new_r != 0) {
    int64_t q = r / new_r;
    int64_t next_t = t - q * new_t;
    t = new_t;
    new_t = next_t;
    int64_t next_r = r - q * new_r;
    r = new_r;
    new_r = next_r;
  }
  if (r != 1) return 0;
  if (t < 0) t += static_cast<int64_t>(m);
  return static_cast<uint64_t>(t);
}

}  // namespace

std::optional<RsaKey> RsaKey::Make(uint32_t p, uint32_t q, uint32_t e) {
  uint64_t n = static_cast<uint64_t>(p) * q;
  if (p < 2 || q < 2 || n > UINT32_MAX || n < 256) return std::nullopt;
  RsaKey key;
  key.m_n = static_cast<uint32_t>(n);
  key.m_e = e;
  uint64_t phi = static_cast<uint64_t>(p - 1) * (q - 1);
  key.m_d = e == 0 ? 0 : Inverse(e, phi);
  return key;
}

std::optional<uint8_t> RsaKey::DecipherByte(uint32_t c) const {
  if (c >= m_n) return std::nullopt;
  if (m_d != 0) {
    uint32_t m = PowMod(c, m_d, m_n);
    if (m < 256 && Encipher(m) == c) return static_cast<uint8_t>(m);
  }
  // Without a working private exponent (a test key such as e = 2, or factors that are not
  // prime) the byte is found by trying all 256; an exponent that maps two bytes to one value
  // leaves the answer ambiguous and the value is refused.
  std::optional<uint8_t> found;
  for (uint32_t m = 0; m < 256; ++m) {
    if (Encipher(m) != c) continue;
    if (found) return std::nullopt;
    found = static_cast<uint8_t>(m);
  }
  return found;
}

}  // namespace sim
