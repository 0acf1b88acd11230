// Folder creation and whole-file writes with POSIX calls.
#include "platform/files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

namespace platform {
namespace {

// What this program writes are pictures from surveillance cameras: the user's alone, in
// folders only the user can list.
constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool CreateFolders(const std::string& host_path) {
  if (host_path.empty()) return false;
  // Each prefix that ends before a separator is a folder to make, then the whole path.
  for (size_t end = host_path.find('/', 1);; end = host_path.find('/', end + 1)) {
    std::string prefix = end == std::string::npos ? host_path : host_path.substr(0, end);
    // A folder that exists may still refuse mkdir with another error (a read-only mount).
    if (::mkdir(prefix.c_str(), kFolderMode) != 0 && errno != EEXIST && !IsFolder(prefix))
      return false;
    if (end == std::string::npos) break;
  }
  return IsFolder(host_path);
}

bool WriteWholeFile(const std::string& host_path, const void* data, size_t size) {
  if (host_path.empty() || (size > 0 && data == nullptr)) return false;
  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%u.part", static_cast<long>(::getpid()),
                counter.fetch_add(1));
  const std::string temporary = host_path + suffix;
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, static_cast<const unsigned char*>(data), size);
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temporary.c_str(), host_path.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  return ok;
}

}  // namespace platform
