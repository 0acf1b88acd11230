// The playback credential text: a position-dependent byte shift written as hexadecimal.
#include "playback/rpb_credentials.h"

namespace playback {

std::optional<std::string> EncodeCredentialText(const std::string& user,
                                                const std::string& password) {
  if (user.empty() || password.empty()) return std::nullopt;
  // The colon is not counted here, so the longest text is 254 + 1 = 255 bytes, or 510 digits.
  if (user.size() + password.size() >= 255) return std::nullopt;
  const std::string plain = user + ":" + password;
  const size_t n = plain.size();
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    // For "a:b", n is 3 and the bytes 61, 3a, 62 gain 3, 2 and 1, giving "643c63".
    const unsigned shifted = (static_cast<unsigned char>(plain[i]) + n - i) & 0xff;
    text.push_back(kDigits[shifted >> 4]);
    text.push_back(kDigits[shifted & 0xf]);
  }
  return text;
}

}  // namespace playback
