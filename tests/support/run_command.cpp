// RunCommand over popen, with standard error in a file of its own.
#include "tests/support/run_command.h"

#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>

namespace testing_support {

CommandResult RunCommand(const std::string& command) {
  static std::atomic<int> counter{0};
  // One file per call: ctest runs the cases of a test program side by side.
  const std::string errFile = (std::filesystem::temp_directory_path() /
                               ("tavix-test-stderr-" + std::to_string(::getpid()) + "-" +
                                std::to_string(counter++) + ".txt"))
                                  .string();
  CommandResult r;
  FILE* pipe = ::popen((command + " 2>'" + errFile + "' </dev/null").c_str(), "r");
  if (!pipe) return r;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) r.out.append(buffer, n);
  const int status = ::pclose(pipe);
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  if (FILE* err = std::fopen(errFile.c_str(), "r")) {
    while ((n = std::fread(buffer, 1, sizeof buffer, err)) > 0) r.err.append(buffer, n);
    std::fclose(err);
  }
  std::remove(errFile.c_str());
  return r;
}

}  // namespace testing_support
