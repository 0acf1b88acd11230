// Finding and creating the per-user configuration and data folders.
#include "platform/settings/user_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  std::vector<char> buffer(16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
      found != nullptr && found->pw_dir != nullptr && found->pw_dir[0] == '/') {
    return found->pw_dir;
  }
  return {};
}

// Relative values of the XDG variables are to be ignored, so only an absolute one counts.
std::string UserFolder(const char* variable, const char* fallback_below_home) {
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') return std::string(value) + "/tavix";
  std::string home = HomeFolder();
  if (home.empty()) return {};
  if (home.size() > 1 && home.back() == '/') home.pop_back();
  return home + "/" + fallback_below_home + "/tavix";
}

bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string ConfigFolder() {
  return UserFolder("XDG_CONFIG_HOME", ".config");
}

std::string DataFolder() {
  return UserFolder("XDG_DATA_HOME", ".local/share");
}

bool CreatePrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
    const std::string prefix = end == std::string::npos ? folder : folder.substr(0, end);
    if (!prefix.empty() && prefix.back() != '/' && ::mkdir(prefix.c_str(), 0700) != 0 &&
        errno != EEXIST && !IsFolder(prefix)) {
      return false;
    }
    if (end == std::string::npos) break;
  }
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  // A folder made earlier by hand with a wider mode would let others list the store's files,
  // so what others may do is taken away. The owner's own bits stay: a folder the user made
  // read-only is meant to stay so, and writing the store then fails where it can be reported.
  if ((info.st_mode & 077) != 0) ::chmod(folder.c_str(), info.st_mode & 0700);
  return true;
}

std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace platform
