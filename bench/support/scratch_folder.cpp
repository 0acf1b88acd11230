// Private temporary folders with mkdtemp.
#include "bench/support/scratch_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace bench {

ScratchFolder::ScratchFolder(const std::string& prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  std::string pattern = (error ? std::filesystem::path("/tmp") : base) / (prefix + "XXXXXX");
  // mkdtemp replaces the six X characters in place, so it needs a writable buffer with a
  // terminating zero.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) m_path = name.data();
}

ScratchFolder::~ScratchFolder() {
  // An empty path means that no folder was made, so there is nothing to remove.
  if (m_path.empty()) return;
  // The error_code overload reports a failed removal without throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(m_path, ignored);
}

}  // namespace bench
