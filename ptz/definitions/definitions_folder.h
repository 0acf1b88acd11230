// Where the dome definition files are installed: beside the program.
#pragma once

#include <string>
#include <string_view>

namespace ptz {

inline constexpr std::string_view kDefinitionsFolderName = "PTZSetup_New";

// The folder of the running program followed by "/PTZSetup_New"; relative ("PTZSetup_New") when
// the program's folder cannot be found.
std::string DefinitionsFolder();

}  // namespace ptz
