// Secret files and variables.
#include "bridge/secret_source.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace bridge {

namespace {

constexpr off_t kLongestSecretFile = 4096;

}  // namespace

bool ReadSecretFile(const std::string& path, std::string* secret, std::string* error) {
  // The checks are made on the file that was opened, so it cannot be swapped between them.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *error = "cannot open " + path;
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok || !S_ISREG(st.st_mode)) {
    *error = path + " is not a regular file";
    ok = false;
  } else if (st.st_uid != ::geteuid()) {
    *error = path + " belongs to another user";
    ok = false;
  } else if ((st.st_mode & 077) != 0) {
    *error = path + " may be read or changed by others; make it mode 0600";
    ok = false;
  } else if (st.st_size > kLongestSecretFile) {
    *error = path + " is longer than a password file";
    ok = false;
  }
  std::string text;
  if (ok) {
    char buffer[kLongestSecretFile + 1];
    ssize_t n = 0;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 &&
           text.size() <= static_cast<size_t>(kLongestSecretFile)) {
      text.append(buffer, static_cast<size_t>(n));
    }
    if (n < 0) {
      *error = "cannot read " + path;
      ok = false;
    }
  }
  ::close(fd);
  if (!ok) return false;
  const size_t end = text.find_first_of("\r\n");
  *secret = text.substr(0, end);
  return true;
}

bool LoadSecret(const std::string& file, const char* variable, std::string* secret,
                std::string* error) {
  if (!file.empty()) return ReadSecretFile(file, secret, error);
  const char* value = std::getenv(variable);
  *secret = value ? value : "";
  return true;
}

}  // namespace bridge
