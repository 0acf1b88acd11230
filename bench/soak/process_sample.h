// What this process holds at one moment, read from /proc/self/status.
#pragma once

#include <optional>
#include <string>

namespace bench {

struct ProcessSample {
  double rssMegabytes = 0;  // resident set (VmRSS)
  int threads = 0;          // Threads
};

// Reads VmRSS and Threads of the calling process. Nothing, with `why` set, when the file
// cannot be read or lacks either line.
std::optional<ProcessSample> SampleProcess(std::string* why);

// Keeps the first, largest and last of a series of samples.
struct SampleSeries {
  ProcessSample first, max, last;
  int count = 0;

  void Add(const ProcessSample& sample);
};

}  // namespace bench
