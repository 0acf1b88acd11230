// platform::Protect / Unprotect: sealing stored secrets under a random key of the current user,
// in place of the handheld's data-protection facility.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The user's key file: protect.key in DataFolder(); empty when there is no home folder.
std::string ProtectKeyPath();

// Seals `plain` into `blob` (a format tag, a fresh random nonce and the libsodium secretbox of
// the bytes, which carries its own authentication tag) under the user's key. The key file is
// made on first use from random bytes, mode 0600 in a 0700 folder; two processes making it at
// once end up with the same key. False when the key cannot be read or made. Any thread.
bool Protect(std::span<const uint8_t> plain, std::vector<uint8_t>* blob);

// Opens a blob made by Protect with the same key. False for a blob that was altered, cut,
// made under another key, or is not such a blob at all; `plain` is then left empty.
bool Unprotect(std::span<const uint8_t> blob, std::vector<uint8_t>* plain);

// The same with the key in `key_file` instead of the user's key file.
bool Protect(const std::string& key_file, std::span<const uint8_t> plain,
             std::vector<uint8_t>* blob);
bool Unprotect(const std::string& key_file, std::span<const uint8_t> blob,
               std::vector<uint8_t>* plain);

// Overwrites `size` bytes with zeros in a way the compiler cannot drop, for buffers that held a
// secret.
void WipeSecret(void* data, size_t size);

}  // namespace platform
