// The playback login's credential text.
#pragma once

#include <optional>
#include <string>

namespace playback {

// The text "user:password" of n bytes, each byte c at position i sent as the two lowercase
// hexadecimal digits of (c + n - i) mod 256. Empty when the user name or the password is
// empty or when both together are 255 bytes or more: the recorder's login field holds no more.
std::optional<std::string> EncodeCredentialText(const std::string& user,
                                                const std::string& password);

}  // namespace playback
