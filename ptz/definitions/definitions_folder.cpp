// Where the dome definition files are installed: beside the program, or in the installed tree's
// share/tavix folder.
#include "ptz/definitions/definitions_folder.h"

#include <sys/stat.h>

#include "platform/program_folder.h"

namespace ptz {

namespace {

bool IsFolder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

std::string DefinitionsFolderFor(const std::string& program_folder) {
  const std::string name(kDefinitionsFolderName);
  const std::string beside = program_folder + "/" + name;
  if (IsFolder(beside)) return beside;
  // The program's parent folder named without "..", so that messages show a plain path.
  const size_t cut = program_folder.rfind('/');
  const std::string prefix =
      cut == std::string::npos ? program_folder + "/.." : program_folder.substr(0, cut);
  const std::string installed = prefix + "/share/tavix/" + name;
  if (IsFolder(installed)) return installed;
  return beside;
}

std::string DefinitionsFolder() {
  const std::string program = platform::ProgramFolder();
  if (program.empty()) return std::string(kDefinitionsFolderName);
  return DefinitionsFolderFor(program);
}

}  // namespace ptz
