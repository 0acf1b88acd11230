// Child processes: fork and exec, pinned before the exec, reaped with wait4.
#include "bench/support/child_process.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

// Starts a program with fork and exec, follows it by polling and ends it by signal. Start prepares
// path, arguments and environment, then forks. Reap is the one place that collects the exit
// status; Running, Wait and Stop all go through it. The collected result stays in m_end, and from
// then on the process id is neither waited for nor signalled again.
extern char** environ;

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The '=' must follow the name directly: "PATH" matches "PATH=/bin" but not "PATHS=x". The size
// check comes first so that the index of the '=' is valid.
bool SameName(const std::string& entry, const std::string& name) {
  return entry.size() > name.size() && entry.compare(0, name.size(), name) == 0 &&
         entry[name.size()] == '=';
}

std::vector<std::string> ChildEnvironment(const ChildOptions& options) {
  std::vector<std::string> env;
  for (char** e = environ; e && *e; ++e) {
    const std::string entry = *e;
    bool drop = false;
    for (const std::string& name : options.unsetEnvironment) drop |= SameName(entry, name);
    for (const std::string& set : options.setEnvironment) {
      // A variable to be set pushes out the inherited one, so the child does not see the name
      // twice. Without a '=', find gives npos and the whole text counts as the name.
      drop |= SameName(entry, set.substr(0, set.find('=')));
    }
    if (!drop) env.push_back(entry);
  }
  for (const std::string& set : options.setEnvironment) env.push_back(set);
  return env;
}

// In the child between fork and exec only system calls are made.
[[noreturn]] void ExecChild(const std::string& path, char* const* argv, char* const* envp, int cpu,
                            const char* stdoutPath, const char* stderrPath) {
  // The affinity survives the exec, so the program and the threads it creates start out on this
  // processor. A failed preparation shows up as exit status 126, a failed exec as 127.
  if (cpu >= 0) {
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof set, &set) != 0) _exit(126);
  }
  const char* paths[2] = {stdoutPath, stderrPath};
  for (int k = 0; k < 2; ++k) {
    if (paths[k] == nullptr) continue;
    // The copy dup2 makes does not inherit close-on-exec, so it stays open in the program while
    // the original closes. Index 0 goes to descriptor 1, index 1 to descriptor 2.
    const int fd = open(paths[k], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0 || dup2(fd, k + 1) < 0) _exit(126);
  }
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (in >= 0) dup2(in, 0);
  execve(path.c_str(), argv, envp);
  _exit(127);
}

}  // namespace

bool ChildEnd::Succeeded() const {
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string ChildEnd::StatusText() const {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

void AppendWords(std::vector<std::string>* argv, const std::string& text) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    // Runs of spaces give no empty words: "a  b" adds "a" and "b". Quotes have no special meaning.
    if (end > start) argv->push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

std::string FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  // The <= lets an empty last entry count: "/bin:" is tried as "/bin" and then as ".".
  while (start <= folders.size()) {
    size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string folder = folders.substr(start, end - start);
    const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

std::optional<Child> Child::Start(const ChildOptions& options, std::string* why) {
  if (options.argv.empty()) {
    *why = "no program named";
    return std::nullopt;
  }
  const std::string path = FindProgram(options.argv[0]);
  if (path.empty()) {
    *why = options.argv[0] + " not found";
    return std::nullopt;
  }
  // Everything the child needs is made before the fork: after it, in a process with other
  // threads, only system calls are safe.
  std::vector<std::string> args = options.argv;
  std::vector<std::string> env = ChildEnvironment(options);
  std::vector<char*> argv, envp;
  // These pointers reach into the strings of args and env, so neither vector may change before the
  // fork.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  const char* out = options.stdoutPath.empty() ? nullptr : options.stdoutPath.c_str();
  const char* err = options.stderrPath.empty() ? nullptr : options.stderrPath.c_str();

  Child child;
  // Taken before the fork, so the wall time includes starting the program.
  child.m_started = Clock::now();
  child.m_pid = fork();
  if (child.m_pid < 0) {
    *why = std::string("fork failed: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (child.m_pid == 0) ExecChild(path, argv.data(), envp.data(), options.cpu, out, err);
  return child;
}

Child::Child(Child&& other) noexcept
    : m_pid(other.m_pid),
      m_started(other.m_started),
      m_peakThreads(other.m_peakThreads),
      m_end(other.m_end) {
  // Without this the moved-from object's destructor would stop the process its new owner holds.
  other.m_pid = -1;
}

Child::~Child() {
  Stop();
}

bool Child::Reap(int options, ChildEnd* end) {
  // A process can be collected once; later calls answer from the kept result, since the system may
  // have given the id to another process.
  if (m_end) {
    if (end) *end = *m_end;
    return true;
  }
  if (m_pid <= 0) return false;
  int status = 0;
  rusage usage{};
  const pid_t got = wait4(m_pid, &status, options, &usage);
  if (got != m_pid) return false;
  ChildEnd e;
  e.status = status;
  e.wallSeconds = std::chrono::duration<double>(Clock::now() - m_started).count();
  // User and system time together: 1 s 500000 us and 0 s 250000 us give 1.75.
  e.cpuSeconds = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  e.peakThreads = m_peakThreads;
  m_end = e;
  if (end) *end = e;
  return true;
}

// The peak is the highest count seen at a look, so a short burst between two looks is missed. When
// the file cannot be read, the peak stays as it was.
void Child::SampleThreads() {
  std::ifstream in("/proc/" + std::to_string(m_pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Threads:", 0) == 0) {
      const int threads = std::atoi(line.c_str() + 8);
      if (threads > m_peakThreads) m_peakThreads = threads;
      return;
    }
  }
}

bool Child::Running(ChildEnd* end) {
  if (m_pid <= 0) return false;
  return !Reap(WNOHANG, end);
}

std::optional<ChildEnd> Child::Wait(std::chrono::milliseconds timeout, std::string* why) {
  const auto deadline = Clock::now() + timeout;
  ChildEnd end;
  for (;;) {
    // Sampled before the reap, because the process's /proc entry is gone once it has been
    // collected.
    SampleThreads();
    if (Reap(WNOHANG, &end)) return end;
    // Checked after the reap, so even a zero timeout looks once for an ended child.
    if (Clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  *why = "still running after " + std::to_string(timeout.count()) + " ms; ended";
  Stop();
  return std::nullopt;
}

void Child::Stop(std::chrono::milliseconds grace) {
  // Nothing to do for a moved-from object or a child already collected, which makes a second Stop
  // harmless.
  if (m_pid <= 0 || m_end) return;
  kill(m_pid, SIGTERM);
  const auto deadline = Clock::now() + grace;
  while (!Reap(WNOHANG, nullptr)) {
    if (Clock::now() >= deadline) {
      kill(m_pid, SIGKILL);
      // Blocks until the killed process is collected, so that no zombie remains.
      Reap(0, nullptr);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<ChildEnd> RunChild(const ChildOptions& options, std::chrono::milliseconds timeout,
                                 std::string* why) {
  std::optional<Child> child = Child::Start(options, why);
  if (!child) return std::nullopt;
  return child->Wait(timeout, why);
}

}  // namespace bench
