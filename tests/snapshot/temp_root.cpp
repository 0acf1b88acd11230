// The scratch device root of the snapshot tests.
#include "temp_root.h"

#include <dirent.h>
#include <ftw.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/files/device_path.h"

namespace snapshottest {

namespace {

// Gives snapshot tests folders of their own under /tmp and reads back what lands in them. mkdtemp
// writes a unique name into the pattern, and the folder lives as long as the object holding its
// path. When mkdtemp fails the path is empty and RemoveFolder does nothing.
std::string MakeFolder(const char* prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
  return mkdtemp(pattern.data()) ? pattern : std::string();
}

// Removes a folder and everything in it; links are removed, never followed.
void RemoveFolder(const std::string& path) {
  if (path.empty()) return;
  // FTW_DEPTH visits the entries before their folder, because remove fails on a folder that still
  // holds something.
  nftw(
      path.c_str(),
      [](const char* entry, const struct stat*, int, struct FTW*) { return std::remove(entry); },
      16, FTW_DEPTH | FTW_PHYS);
}

}  // namespace

TempDeviceRoot::TempDeviceRoot() : m_path(MakeFolder("tavix-device")) {
  platform::SetDeviceRoot(m_path);
}

TempDeviceRoot::~TempDeviceRoot() {
  // Reset before the removal, so the device root does not name a deleted folder.
  platform::SetDeviceRoot({});
  RemoveFolder(m_path);
}

ScratchFolder::ScratchFolder() : m_path(MakeFolder("tavix-elsewhere")) {}

ScratchFolder::~ScratchFolder() {
  RemoveFolder(m_path);
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  // A folder that cannot be opened lists as empty.
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace snapshottest
