// Pinning work to processors, as taskset does, so that two sides of a comparison each get
// one processor of their own and no more.
#pragma once

#include <string>
#include <vector>

namespace bench {

// The processors this process may run on (what an outer taskset left), lowest first.
std::vector<int> AllowedCpus();

// Restricts the calling thread to `cpu`; threads and processes it starts afterwards inherit
// that. False when the system refuses.
bool PinCallingThread(int cpu);

// Restricts the calling thread to `cpus` again (undoes PinCallingThread).
bool AllowCallingThread(const std::vector<int>& cpus);

// "3" or "0-3,8" for a list of processors.
std::string CpuListText(const std::vector<int>& cpus);

}  // namespace bench
