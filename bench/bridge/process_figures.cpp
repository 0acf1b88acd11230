// Processor time and memory of another process from /proc.
#include "bench/bridge/process_figures.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace bench {

namespace {

// Returns -1 both when the file cannot be opened and when no line has the name. The colon is part
// of the match, so a longer name with the same beginning is not taken.
long KbLine(const std::string& path, const std::string& name) {
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    // atol skips the blanks and stops at the unit: "VmRSS:   5120 kB" gives 5120.
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
}

}  // namespace

double ProcessCpuSeconds(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name may hold spaces and parentheses: the fields start after the last ')'.
  const size_t close = text.rfind(')');
  if (close == std::string::npos || close + 2 > text.size()) return -1;
  std::istringstream fields(text.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  // Fields are numbered from 1 as in proc(5); the first one after the name is number 3, the state.
  int i = 3;
  for (; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  // Only a loop that has read field 15 leaves i at 16; text that ends earlier counts as
  // unreadable.
  if (i <= 15) return -1;
  // Both times are in clock ticks: 250 ticks at 100 a second are 2.5 seconds.
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

long ProcessStatusKb(pid_t pid, const std::string& name) {
  return KbLine("/proc/" + std::to_string(pid) + "/status", name);
}

long ProcessPssKb(pid_t pid) {
  return KbLine("/proc/" + std::to_string(pid) + "/smaps_rollup", "Pss");
}

}  // namespace bench
