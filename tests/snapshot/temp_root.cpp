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

// Points the device root at a uniquely named scratch folder for the lifetime of one object, and
// gives the tests plain host-side reads of what was written there.
TempDeviceRoot::TempDeviceRoot() {
  char pattern[] = "/tmp/tavix-device-XXXXXX";
  if (mkdtemp(pattern)) m_path = pattern;
  platform::SetDeviceRoot(m_path);
}

TempDeviceRoot::~TempDeviceRoot() {
  platform::SetDeviceRoot({});
  // An empty path means mkdtemp failed, so there is no tree to remove.
  if (m_path.empty()) return;
  // FTW_DEPTH visits contents before their folder, so remove meets folders already emptied;
  // FTW_PHYS keeps the walk from following symbolic links out of the tree.
  nftw(
      m_path.c_str(),
      [](const char* path, const struct stat*, int, struct FTW*) { return std::remove(path); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> ListFolder(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(path.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  // readdir promises no order, and callers compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace snapshottest
