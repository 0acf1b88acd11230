// The two number formats of dome definition files: decimal and hexadecimal.
#pragma once

#include <cstdint>
#include <string_view>

namespace ptz {

// Optional leading blanks, an optional sign, decimal digits; reading stops at the first other
// character and no digits give 0. Values beyond the 32-bit range saturate instead of wrapping.
int32_t ParseDecimal(std::string_view text);

// Optional leading blanks, an optional 0x or 0X, hexadecimal digits in either case; no digits
// give 0. Values beyond 32 bits saturate at 0xFFFFFFFF.
uint32_t ParseHex(std::string_view text);

}  // namespace ptz
