// Credential fields of the login messages.
#include "sim/credentials.h"

#include <algorithm>

namespace sim {

CredentialField MakeCredentialField(const std::string& text) {
  CredentialField field{};
  // Stops one short of the field, so the zero fill leaves a final zero byte: of 40 characters, 31
  // are kept.
  size_t n = std::min(text.size(), kCredentialFieldSize - 1);
  std::copy_n(text.begin(), n, field.begin());
  return field;
}

std::string CredentialText(const uint8_t* field) {
  // Counts up to the first zero; the bound is tested before the byte, so nothing past the field is
  // read.
  size_t n = 0;
  while (n < kCredentialFieldSize && field[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(field), n);
}

}  // namespace sim
