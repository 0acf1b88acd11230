// The small modular-power key pair the plain recorder hands out for the credentials.
#pragma once

#include <cstdint>
#include <optional>

namespace sim {

// base^exponent mod modulus in exact integer arithmetic (modulus below 2^32).
uint32_t PowMod(uint64_t base, uint64_t exponent, uint32_t modulus);

class RsaKey {
 public:
  // A key from two primes and the public exponent. Fails when the modulus p·q does not fit
  // 32 bits or is below 256 (a credential byte could not be told apart). An exponent that
  // has no inverse modulo (p−1)(q−1) still makes a key: bytes are then recovered by search.
  static std::optional<RsaKey> Make(uint32_t p, uint32_t q, uint32_t e);

  uint32_t Modulus() const { return m_n; }
  uint32_t PublicExponent() const { return m_e; }
  bool HasPrivateExponent() const { return m_d != 0; }

  uint32_t Encipher(uint32_t m) const { return PowMod(m, m_e, m_n); }
  // The credential byte behind `c`, or nothing when no byte enciphers to it.
  std::optional<uint8_t> DecipherByte(uint32_t c) const;

 private:
  uint32_t m_n = 0;
  uint32_t m_e = 0;
  uint64_t m_d = 0;  // 0 when e has no inverse
};

}  // namespace sim
