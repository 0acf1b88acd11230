// Reading the resident set and the thread count from /proc/self/status.
#include "process_sample.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

namespace bench {

// Scans the status text line by line and turns two of its values into a sample, which a series
// then folds into its first, largest and last. Both values must come out positive, otherwise the
// caller gets nothing.
std::optional<ProcessSample> SampleProcess(std::string* why) {
  std::ifstream status("/proc/self/status");
  if (!status) {
    *why = "cannot read /proc/self/status";
    return std::nullopt;
  }
  ProcessSample sample;
  bool have_rss = false;
  bool have_threads = false;
  std::string line;
  while (std::getline(status, line)) {
    // "VmRSS:	   12345 kB" and "Threads:	7"
    if (line.rfind("VmRSS:", 0) == 0) {
      const long kilobytes = std::strtol(line.c_str() + 6, nullptr, 10);
      // Units of 1024 kB: 12345 kB becomes about 12.06.
      sample.rssMegabytes = static_cast<double>(kilobytes) / 1024.0;
      have_rss = kilobytes > 0;
    } else if (line.rfind("Threads:", 0) == 0) {
      sample.threads = static_cast<int>(std::strtol(line.c_str() + 8, nullptr, 10));
      have_threads = sample.threads > 0;
    }
  }
  if (!have_rss || !have_threads) {
    *why = "/proc/self/status has no VmRSS or Threads line";
    return std::nullopt;
  }
  return sample;
}

void SampleSeries::Add(const ProcessSample& sample) {
  if (count == 0) first = max = sample;
  // The two maxima are kept separately, so max can pair one sample's memory with another's thread
  // count.
  max.rssMegabytes = std::max(max.rssMegabytes, sample.rssMegabytes);
  max.threads = std::max(max.threads, sample.threads);
  last = sample;
  ++count;
}

}  // namespace bench
