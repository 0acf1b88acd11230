// A private temporary folder for a benchmark's files, removed with everything in it when the
// object goes. Its name is made by mkdtemp, so benchmarks running side by side (even in other
// process-id spaces that share /tmp) never meet in it.
#pragma once

#include <string>

namespace bench {

class ScratchFolder {
 public:
  // `prefix` begins the folder's name under the temporary folder. Path() is empty when the
  // folder could not be made.
  explicit ScratchFolder(const std::string& prefix);
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};

}  // namespace bench
