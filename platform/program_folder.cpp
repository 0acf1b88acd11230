// ProgramFolder from /proc/self/exe.
#include "platform/program_folder.h"

#include <limits.h>
#include <unistd.h>

namespace platform {

// Cuts the executable's link target before its last slash: /opt/app/run gives /opt/app.
std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  // readlink writes no terminator, so its count sets the length.
  std::string full(path, static_cast<size_t>(n));
  size_t cut = full.rfind('/');
  return cut == std::string::npos ? std::string() : full.substr(0, cut);
}

}  // namespace platform
