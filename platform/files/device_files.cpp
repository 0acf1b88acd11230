// Folder creation and whole-file writes under the device root, one name at a time.
#include "platform/files/device_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/device_path.h"
#include "platform/files/file_io.h"

namespace platform {
namespace {

constexpr mode_t kFolderMode = 0700;
constexpr mode_t kFileMode = 0600;

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : m_fd(fd) {}
  ~Descriptor() { Reset(-1); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int Get() const { return m_fd; }
  bool Valid() const { return m_fd >= 0; }
  void Reset(int fd) {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = fd;
  }

 private:
  int m_fd;
};

enum class MakeMissing { kNo, kYes };

// Opens the folder named by the first `count` parts below the device root, one name at a time
// relative to the folder before it, so that no link below the root is ever followed; with
// kYes, missing levels are made on the way. An invalid descriptor when a level is missing, is
// not a folder, or is a symbolic link.
void OpenFolder(const std::vector<std::string>& parts, size_t count, MakeMissing make,
                Descriptor* folder) {
  const std::string root = DeviceRoot();
  // The root is made like a folder the user typed, links and all: it is the user's own choice.
  if (make == MakeMissing::kYes && !CreateFolders(root)) return;
  // O_PATH: only the name is needed, not the right to list the folder.
  folder->Reset(::open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  for (size_t i = 0; i < count && folder->Valid(); ++i) {
    const char* name = parts[i].c_str();
    // An existing name (folder, file or link) gives EEXIST; whatever it is, the open decides.
    if (make == MakeMissing::kYes) ::mkdirat(folder->Get(), name, kFolderMode);
    folder->Reset(::openat(folder->Get(), name, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
  }
}

}  // namespace

bool CreateDeviceFolders(std::string_view device_folder) {
  const std::optional<std::vector<std::string>> parts = DevicePathParts(device_folder);
  if (!parts) return false;
  Descriptor folder;
  OpenFolder(*parts, parts->size(), MakeMissing::kYes, &folder);
  return folder.Valid();
}

bool WriteDeviceFile(std::string_view device_path, const void* data, size_t size) {
  if (size > 0 && data == nullptr) return false;
  const std::optional<std::vector<std::string>> parts = DevicePathParts(device_path);
  if (!parts || parts->empty()) return false;
  Descriptor folder;
  OpenFolder(*parts, parts->size() - 1, MakeMissing::kNo, &folder);
  if (!folder.Valid()) return false;
  const std::string& name = parts->back();

  // The rename would replace a link rather than write through it, but a link where the picture
  // goes was put there by someone, and the save is refused rather than quietly undone.
  struct stat existing {};
  if (::fstatat(folder.Get(), name.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISLNK(existing.st_mode)) {
    return false;
  }

  static std::atomic<unsigned> counter{0};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%u.part", static_cast<long>(::getpid()),
                counter.fetch_add(1));
  const std::string temporary = name + suffix;
  const int file = ::openat(folder.Get(), temporary.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kFileMode);
  if (file < 0) return false;
  bool ok = WriteAll(file, static_cast<const unsigned char*>(data), size);
  ok = (::close(file) == 0) && ok;
  ok = ok && ::renameat(folder.Get(), temporary.c_str(), folder.Get(), name.c_str()) == 0;
  if (!ok) ::unlinkat(folder.Get(), temporary.c_str(), 0);
  return ok;
}

}  // namespace platform
