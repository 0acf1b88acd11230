// Sealing secrets with libsodium's secretbox under a per-user key file.
#include "platform/settings/protect.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/settings/user_folders.h"

namespace platform {
namespace {

// Marks the blob's layout, so a later layout can be told apart and a stray value is refused
// before any cryptography.
constexpr uint8_t kTag[4] = {'T', 'V', 'P', '1'};
constexpr size_t kHeader = sizeof kTag + crypto_secretbox_NONCEBYTES;
// Far beyond any stored secret; keeps the size arithmetic far from overflow.
constexpr size_t kMaxPlain = 1 << 20;

// The key, wiped when it goes out of scope so it does not linger in freed memory.
struct Key {
  uint8_t bytes[crypto_secretbox_KEYBYTES];
  ~Key() { sodium_memzero(bytes, sizeof bytes); }
};

bool ReadExactly(int fd, uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::read(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool WriteExactly(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

enum class ReadResult { kRead, kMissing, kFailed };

ReadResult ReadKey(const std::string& path, Key* key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT ? ReadResult::kMissing : ReadResult::kFailed;
  struct stat info;
  // Anything but a file of exactly one key is damage; making a new key over it would silently
  // orphan every secret sealed under the old one, so it is refused instead.
  const bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
                  info.st_size == static_cast<off_t>(sizeof key->bytes) &&
                  ReadExactly(fd, key->bytes, sizeof key->bytes);
  // A key file left readable by others by hand is narrowed again.
  if (ok && (info.st_mode & 0777) != 0600) ::fchmod(fd, 0600);
  ::close(fd);
  return ok ? ReadResult::kRead : ReadResult::kFailed;
}

// Writes a new random key to a private temporary file and links it into place. link() fails
// when another process got there first, and then everyone uses that process's key.
bool MakeKey(const std::string& path) {
  if (!CreatePrivateFolder(ParentFolder(path))) return false;
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%u.part", static_cast<long>(::getpid()),
                counter.fetch_add(1));
  const std::string temporary = path + suffix;
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  Key key;
  randombytes_buf(key.bytes, sizeof key.bytes);
  bool ok = WriteExactly(fd, key.bytes, sizeof key.bytes) && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && (::link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
  ::unlink(temporary.c_str());
  return ok;
}

enum class IfMissing { kMake, kFail };

bool LoadKey(const std::string& path, IfMissing if_missing, Key* key) {
  if (path.empty() || sodium_init() < 0) return false;
  switch (ReadKey(path, key)) {
    case ReadResult::kRead:
      return true;
    case ReadResult::kFailed:
      return false;
    case ReadResult::kMissing:
      break;
  }
  // Nothing was ever sealed without a key, so opening has no reason to make one.
  if (if_missing == IfMissing::kFail) return false;
  return MakeKey(path) && ReadKey(path, key) == ReadResult::kRead;
}

}  // namespace

void WipeSecret(void* data, size_t size) {
  if (data != nullptr && size > 0) sodium_memzero(data, size);
}

std::string ProtectKeyPath() {
  const std::string folder = DataFolder();
  return folder.empty() ? std::string() : folder + "/protect.key";
}

bool Protect(std::span<const uint8_t> plain, std::vector<uint8_t>* blob) {
  return Protect(ProtectKeyPath(), plain, blob);
}

bool Unprotect(std::span<const uint8_t> blob, std::vector<uint8_t>* plain) {
  return Unprotect(ProtectKeyPath(), blob, plain);
}

bool Protect(const std::string& key_file, std::span<const uint8_t> plain,
             std::vector<uint8_t>* blob) {
  blob->clear();
  Key key;
  if (plain.size() > kMaxPlain || !LoadKey(key_file, IfMissing::kMake, &key)) return false;
  blob->resize(kHeader + crypto_secretbox_MACBYTES + plain.size());
  std::memcpy(blob->data(), kTag, sizeof kTag);
  uint8_t* nonce = blob->data() + sizeof kTag;
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  // An empty secret still gets its authentication tag; data() of an empty span may be null.
  static const uint8_t kNothing = 0;
  if (crypto_secretbox_easy(blob->data() + kHeader, plain.empty() ? &kNothing : plain.data(),
                            plain.size(), nonce, key.bytes) != 0) {
    blob->clear();
    return false;
  }
  return true;
}

bool Unprotect(const std::string& key_file, std::span<const uint8_t> blob,
               std::vector<uint8_t>* plain) {
  plain->clear();
  if (blob.size() < kHeader + crypto_secretbox_MACBYTES ||
      blob.size() > kHeader + crypto_secretbox_MACBYTES + kMaxPlain ||
      std::memcmp(blob.data(), kTag, sizeof kTag) != 0) {
    return false;
  }
  Key key;
  if (!LoadKey(key_file, IfMissing::kFail, &key)) return false;
  const size_t sealed = blob.size() - kHeader;
  std::vector<uint8_t> opened(sealed - crypto_secretbox_MACBYTES + 1);
  if (crypto_secretbox_open_easy(opened.data(), blob.data() + kHeader, sealed,
                                 blob.data() + sizeof kTag, key.bytes) != 0) {
    return false;
  }
  opened.resize(sealed - crypto_secretbox_MACBYTES);
  *plain = std::move(opened);
  return true;
}

}  // namespace platform
