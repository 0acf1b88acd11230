// The device root setting and the mapping of device paths onto it.
#include "platform/files/device_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <vector>

namespace platform {
namespace {

// Keeps one root folder for the whole process behind a mutex and resolves device paths against it.
// HostPath first reduces the path to its plain parts, then asks DeviceRoot for the folder and
// appends them.
std::mutex& RootMutex() {
  static std::mutex mutex;
  return mutex;
}

std::string& SetRoot() {
  static std::string root;
  return root;
}

}  // namespace

std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry;
  passwd* found = nullptr;
  // The strings of the entry live in buffer, so the folder is copied into the returned string
  // before buffer goes away.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
      found->pw_dir && *found->pw_dir) {
    return found->pw_dir;
  }
  return "/";
}

void SetDeviceRoot(std::string folder) {
  std::lock_guard<std::mutex> lock(RootMutex());
  SetRoot() = std::move(folder);
}

std::string DeviceRoot() {
  {
    std::lock_guard<std::mutex> lock(RootMutex());
    // The copy is made while the lock is held, so a concurrent SetDeviceRoot cannot change it
    // halfway.
    if (!SetRoot().empty()) return SetRoot();
  }
  const char* env = std::getenv("TAVIX_DEVICE_ROOT");
  if (env && *env) return env;
  return HomeFolder();
}

std::optional<std::vector<std::string>> DevicePathParts(std::string_view device_path) {
  if (device_path.find('\0') != std::string_view::npos) return std::nullopt;
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= device_path.size()) {
    size_t end = device_path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = device_path.size();
    std::string_view part = device_path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.emplace_back(part);
    }
    start = end + 1;
  }
  return parts;
}

std::string HostPath(std::string_view device_path) {
  const std::optional<std::vector<std::string>> parts = DevicePathParts(device_path);
  if (!parts) return {};
  std::string path = DeviceRoot();
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  for (const std::string& part : *parts) {
    if (path.empty() || path.back() != '/') path += '/';
    path += part;
  }
  return path;
}

}  // namespace platform
