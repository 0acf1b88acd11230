// The 8-bit credential fields both live generations carry: the text, its zero byte, zeros to 32.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace sim {

inline constexpr size_t kCredentialFieldSize = 32;
using CredentialField = std::array<uint8_t, kCredentialFieldSize>;

// The field the recorder expects for `text`: at most 31 characters, then zeros.
CredentialField MakeCredentialField(const std::string& text);
// The text of a received field: the bytes up to the first zero (all 32 when there is none).
std::string CredentialText(const uint8_t* field);

}  // namespace sim
