// Where the dome definition files are installed: beside the program.
#include "ptz/definitions/definitions_folder.h"

#include "platform/program_folder.h"

namespace ptz {

std::string DefinitionsFolder() {
  const std::string program = platform::ProgramFolder();
  if (program.empty()) return std::string(kDefinitionsFolderName);
  return program + "/" + std::string(kDefinitionsFolderName);
}

}  // namespace ptz
