// Digests and the constant-time comparison, with libsodium.
#include "bridge/basic_auth.h"

#include <sodium.h>

namespace bridge {

namespace {

void Digest(const uint8_t* key, const std::string& text, uint8_t* out, size_t size) {
  crypto_generichash(out, size, reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                     key, crypto_generichash_KEYBYTES);
}

}  // namespace

std::optional<Credentials> Credentials::Make(const std::string& user, const std::string& password) {
  static_assert(sizeof(Credentials::m_key) == crypto_generichash_KEYBYTES);
  // sodium_init may run any number of times; it fails when no random bytes can be had.
  if (sodium_init() < 0) return std::nullopt;
  Credentials c;
  randombytes_buf(c.m_key, sizeof c.m_key);
  Digest(c.m_key, user, c.m_user, sizeof c.m_user);
  Digest(c.m_key, password, c.m_password, sizeof c.m_password);
  return c;
}

bool Credentials::Accepts(const std::string& user, const std::string& password) const {
  uint8_t offeredUser[kDigestBytes];
  uint8_t offeredPassword[kDigestBytes];
  // Digests of one fixed length make the comparison's time independent of the texts' lengths.
  Digest(m_key, user, offeredUser, sizeof offeredUser);
  Digest(m_key, password, offeredPassword, sizeof offeredPassword);
  // Both comparisons always run, so that a right user name with a wrong password takes as
  // long as a wrong user name.
  const int userDiffers = sodium_memcmp(offeredUser, m_user, kDigestBytes);
  const int passwordDiffers = sodium_memcmp(offeredPassword, m_password, kDigestBytes);
  sodium_memzero(offeredPassword, sizeof offeredPassword);
  return (userDiffers | passwordDiffers) == 0;
}

}  // namespace bridge
