// Where the dome definition files are installed: beside the program, or in the installed tree's
// share/tavix folder.
#pragma once

#include <string>
#include <string_view>

namespace ptz {

inline constexpr std::string_view kDefinitionsFolderName = "PTZSetup_New";

// The definitions folder for the running program: DefinitionsFolderFor(its folder); relative
// ("PTZSetup_New") when the program's folder cannot be found.
std::string DefinitionsFolder();

// The first of these that is a folder: PROGRAM/PTZSetup_New (a build tree, or a copy beside the
// program), then PROGRAM/../share/tavix/PTZSetup_New, written as the parent folder of PROGRAM
// followed by /share/tavix/PTZSetup_New (an installed tree, wherever its prefix is). When neither
// exists, the folder beside the program, so that messages name where the files were first looked
// for.
std::string DefinitionsFolderFor(const std::string& program_folder);

}  // namespace ptz
