// A scratch folder that stands for the device root during one test.
#pragma once

#include <string>
#include <vector>

namespace snapshottest {

// Creates a new empty folder under /tmp, makes it the device root, and on destruction removes
// it with everything in it and restores the default root.
class TempDeviceRoot {
 public:
  TempDeviceRoot();
  ~TempDeviceRoot();
  TempDeviceRoot(const TempDeviceRoot&) = delete;
  TempDeviceRoot& operator=(const TempDeviceRoot&) = delete;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// A new empty folder under /tmp that is not the device root (somewhere a link may point to);
// removed with everything in it on destruction.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};

// The names in a folder, sorted; "." and ".." left out.
std::vector<std::string> ListFolder(const std::string& path);
// The bytes of a file, or empty when it cannot be read.
std::string ReadFile(const std::string& path);

}  // namespace snapshottest
