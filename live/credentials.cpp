// Credential encodings of both live protocol generations.
#include "live/credentials.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace live {

// Prepares names and passwords for sending as zero-padded fields, 8-bit text, enciphered words or
// hexadecimal text. The functions share no state. EncipherCredentials takes two 32-byte fields
// such as ToEightBitField fills, while the other functions start from UTF-16 text.
void ToEightBitField(const std::u16string& text, uint8_t* field, size_t field_size) {
  std::memset(field, 0, field_size);
  size_t limit = std::min(text.size(), std::min(kMaxCredentialChars, field_size - 1));
  for (size_t i = 0; i < limit; ++i) field[i] = static_cast<uint8_t>(text[i] & 0xFF);
}

std::string ToAnsi(const std::u16string& text) {
  std::string out;
  out.reserve(text.size());
  for (char16_t unit : text) out.push_back(unit < 256 ? static_cast<char>(unit) : '?');
  return out;
}

std::array<uint32_t, 64> EncipherCredentials(const uint8_t user_field[32],
                                             const uint8_t password_field[32], uint32_t n,
                                             uint32_t e) {
  uint8_t message[64];
  std::memcpy(message, user_field, 32);
  std::memcpy(message + 32, password_field, 32);

  int top = 31;
  while (top >= 0 && !((e >> top) & 1)) --top;  // drop leading zero digits

  std::array<uint32_t, 64> out{};
  // Squares are exact only below 2^53; for larger moduli the rounding becomes part of the result,
  // which integer arithmetic would change.
  const double modulus = static_cast<double>(n);
  for (size_t k = 0; k < 64; ++k) {
    const double m = message[k];
    double r = 1.0;
    // With m = 3, e = 5 and n = 7, r goes 3, 2, 5. When e is 0 the loop is skipped and each word
    // is 1.
    for (int bit = top; bit >= 0; --bit) {
      r = std::fmod(r * r, modulus);
      if ((e >> bit) & 1) r = std::fmod(m * r, modulus);
    }
    out[k] = static_cast<uint32_t>(r);
  }
  return out;
}

std::string TransformControlPassword(const std::u16string& password) {
  const unsigned n = static_cast<unsigned>(password.size());
  std::string out;
  for (unsigned i = 0; i < n; ++i) {
    // For "ab" both characters give 99, so the text is "6363".
    unsigned value = ((n % 256) - i + password[i]) % 256;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%x", value);
    out += digits;
  }
  return out;
}

}  // namespace live
