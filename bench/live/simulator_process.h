// The recorder simulator as a process of its own, so that the processor time the benchmark
// measures is the client's alone.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "bench/support/child_process.h"
#include "bench/support/scratch_folder.h"

namespace bench {

class SimulatorProcess {
 public:
  // Starts `program` with `arguments` and waits until it has written its port, at most
  // `timeout` by the clock, pinned to `cpu` when it is not negative. Nothing, with `why` set, when
  // it cannot start, ends first, or has not written the port in time (it is then stopped).
  static std::optional<SimulatorProcess> Start(const std::string& program,
                                               const std::vector<std::string>& arguments,
                                               std::chrono::milliseconds timeout, int cpu,
                                               std::string* why);

  uint16_t Port() const { return m_port; }
  // True while the simulator runs.
  bool Running() { return m_child.Running(); }

 private:
  SimulatorProcess(Child child, uint16_t port) : m_child(std::move(child)), m_port(port) {}

  Child m_child;  // stopped by its destructor
  uint16_t m_port = 0;
};

}  // namespace bench
