// What another process uses, read from /proc while it runs: processor time and memory.
#pragma once

#include <sys/types.h>

#include <string>

namespace bench {

// The process's user + system time in seconds; negative when it cannot be read.
double ProcessCpuSeconds(pid_t pid);

// A line of /proc/PID/status in kB ("VmRSS", "VmHWM"); negative when absent.
long ProcessStatusKb(pid_t pid, const std::string& name);

// The process's proportional set size in kB (/proc/PID/smaps_rollup): its resident pages,
// each shared page counted by the share of it, so that the figures of processes sharing
// libraries add up. Negative when it cannot be read.
long ProcessPssKb(pid_t pid);

}  // namespace bench
