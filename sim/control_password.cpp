// TransformControlPassword.
#include "sim/control_password.h"

#include <cstdio>

namespace sim {

std::string TransformControlPassword(const std::string& password) {
  std::string out;
  const unsigned n = static_cast<unsigned>(password.size()) % 256;
  for (size_t i = 0; i < password.size(); ++i) {
    // Past 256 characters i can exceed n; the unsigned difference wraps and the mask still gives
    // the right byte: n 44, i 50 and 'a' (97) yield 91, written "5b".
    unsigned value =
        (n - static_cast<unsigned>(i) + static_cast<unsigned char>(password[i])) & 0xFF;
    char digits[4];
    std::snprintf(digits, sizeof digits, "%x", value);
    out += digits;
  }
  return out;
}

}  // namespace sim
