// The folder of the running program, where its definition files sit beside it.
#pragma once

#include <string>

namespace platform {

// The full path of the running executable cut at its last separator (no trailing slash);
// empty when it cannot be found.
std::string ProgramFolder();

}  // namespace platform
