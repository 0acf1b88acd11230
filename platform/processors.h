// How many processors this process may run on: work split over threads is split no finer.
#pragma once

namespace platform {

// The processors the scheduler lets this process use (taskset and cgroup cpusets included),
// at least 1.
int UsableProcessors();

}  // namespace platform
