// Starting the recorder simulator and waiting for its port file.
#include "simulator_process.h"

#include <fstream>
#include <thread>

namespace bench {

std::optional<SimulatorProcess> SimulatorProcess::Start(const std::string& program,
                                                        const std::vector<std::string>& arguments,
                                                        std::chrono::milliseconds timeout, int cpu,
                                                        std::string* why) {
  // A folder of its own for the port file: a name made from the process id alone can be
  // shared by runs in other process-id spaces on the same /tmp.
  const ScratchFolder folder("tavix_live_road_");
  if (folder.Path().empty()) {
    *why = "cannot make a temporary folder";
    return std::nullopt;
  }
  const std::string portFile = folder.Path() + "/port";
  ChildOptions options;
  options.argv = {program};
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  options.argv.insert(options.argv.end(), {"--port-file", portFile});
  options.cpu = cpu;
  options.stdoutPath = "/dev/null";  // its banner would land among the figures
  std::optional<Child> child = Child::Start(options, why);
  if (!child) return std::nullopt;

  // Its start takes a few milliseconds on an idle machine and far longer on a loaded one;
  // the wait is bounded by the clock, not by a number of looks.
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    // The simulator writes the file under another name and renames it: once it is there, it
    // is whole.
    std::ifstream in(portFile);
    int port = 0;
    if (in >> port && port > 0 && port < 65536) {
      return SimulatorProcess(std::move(*child), static_cast<uint16_t>(port));
    }
    ChildEnd end;
    if (!child->Running(&end)) {
      *why = "the simulator ended (" + end.StatusText() + ") before it was listening";
      return std::nullopt;
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      *why = "the simulator wrote no port within " + std::to_string(timeout.count()) + " ms";
      return std::nullopt;  // the child's destructor stops it
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace bench
