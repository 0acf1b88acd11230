// HTTP basic authentication of the bridge's viewers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace bridge {

// The one user name and password the bridge accepts. Only digests of them are kept, and a
// check takes the same time whatever the offered texts have in common with them, so neither
// a memory dump nor a stopwatch gives them away.
class Credentials {
 public:
  // Nothing when libsodium cannot start (it found no source of random bytes).
  static std::optional<Credentials> Make(const std::string& user, const std::string& password);

  // True when `user` and `password` are the accepted ones.
  bool Accepts(const std::string& user, const std::string& password) const;

 private:
  Credentials() = default;

  static constexpr size_t kDigestBytes = 32;
  uint8_t m_key[32];  // a random key, so the digests are of no use outside this process
  uint8_t m_user[kDigestBytes];
  uint8_t m_password[kDigestBytes];
};

}  // namespace bridge
