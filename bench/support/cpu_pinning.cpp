// Pinning work to processors with sched_setaffinity.
#include "bench/support/cpu_pinning.h"

#include <sched.h>

namespace bench {

std::vector<int> AllowedCpus() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  // Pid 0 asks about the calling thread. On failure the list stays empty, and AllowCallingThread
  // refuses an empty list.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
  }
  return cpus;
}

bool AllowCallingThread(const std::vector<int>& cpus) {
  cpu_set_t set;
  CPU_ZERO(&set);
  for (int cpu : cpus) {
    // CPU_SET needs an index inside the fixed-size set, so one number out of range refuses the
    // whole list before the thread's mask is touched.
    if (cpu < 0 || cpu >= CPU_SETSIZE) return false;
    CPU_SET(cpu, &set);
  }
  return !cpus.empty() && sched_setaffinity(0, sizeof set, &set) == 0;
}

bool PinCallingThread(int cpu) {
  return AllowCallingThread({cpu});
}

std::string CpuListText(const std::vector<int>& cpus) {
  std::string text;
  for (size_t i = 0; i < cpus.size();) {
    // i starts a run and j ends it: 0,1,2,3,8 gives "0-3", then ",8". Only ascending neighbours
    // join, so the list should be sorted.
    size_t j = i;
    while (j + 1 < cpus.size() && cpus[j + 1] == cpus[j] + 1) ++j;
    if (!text.empty()) text += ",";
    text += std::to_string(cpus[i]);
    if (j > i) text += "-" + std::to_string(cpus[j]);
    i = j + 1;
  }
  return text;
}

}  // namespace bench
