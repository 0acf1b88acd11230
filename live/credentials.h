// The forms user names and passwords take on the wire: 8-bit fields, the plain protocol's
// modular-power encipherment, and the control channel's password text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace live {

// The longest user name or password the 32-byte wire fields hold with their zero byte.
inline constexpr size_t kMaxCredentialChars = 31;

// Fills a zeroed field of `field_size` bytes with the low byte of each UTF-16 unit, cut to
// kMaxCredentialChars so the zero byte always follows.
void ToEightBitField(const std::u16string& text, uint8_t* field, size_t field_size);

// Converts to the 8-bit code page the recorder's control channel expects (Latin-1; units
// above 255 become '?').
std::string ToAnsi(const std::u16string& text);

// Enciphers the 32-byte user field followed by the 32-byte password field byte by byte:
// m^e mod n by square-and-multiply over the binary digits of e, in double precision, as the
// recorder computes it. `n` must not be 0.
std::array<uint32_t, 64> EncipherCredentials(const uint8_t user_field[32],
                                             const uint8_t password_field[32], uint32_t n,
                                             uint32_t e);

// The control channel's password text: for character i of n, ((n mod 256) - i + unit) mod 256
// in lowercase hexadecimal without leading zeros, concatenated.
std::string TransformControlPassword(const std::u16string& password);

}  // namespace live
