// Child processes of a benchmark: started pinned to a processor if asked, waited for with a
// deadline on the clock, and measured: wall time, processor time and the most threads seen.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ChildOptions {
  // The program and its arguments; a program name without a slash is looked up in PATH.
  std::vector<std::string> argv;
  std::vector<std::string> setEnvironment;    // NAME=VALUE, replacing NAME if present
  std::vector<std::string> unsetEnvironment;  // NAMEs removed
  int cpu = -1;                               // pins the child to this processor when not negative
  std::string stdoutPath;                     // empty: inherited
  std::string stderrPath;                     // empty: inherited
};

struct ChildEnd {
  int status = 0;          // as waitpid gives it
  double wallSeconds = 0;  // from just before the start to the end
  double cpuSeconds = 0;   // user and system time of the child and its own children
  int peakThreads = 0;     // most threads seen while it ran (sampled every millisecond)
  bool Succeeded() const;
  std::string StatusText() const;  // "exit 0", "exit 3", "signal 9"
};

// One child process; the destructor ends a child still running (SIGTERM, then SIGKILL
// after two seconds) and reaps it.
class Child {
 public:
  // Starts the child. Nothing, with `why` set, when the program is not found or the
  // process cannot be made; a program that exists but fails shows in its end status.
  static std::optional<Child> Start(const ChildOptions& options, std::string* why);

  Child(Child&& other) noexcept;
  Child& operator=(Child&&) = delete;
  Child(const Child&) = delete;
  ~Child();

  pid_t Pid() const { return m_pid; }

  // True while the child runs; once it has ended, `end` (if given) is filled in.
  bool Running(ChildEnd* end = nullptr);

  // Waits until the child ends, at most `timeout`; a child still running then is killed
  // and nothing is returned, with `why` set.
  std::optional<ChildEnd> Wait(std::chrono::milliseconds timeout, std::string* why);

  // SIGTERM, then SIGKILL when it has not ended after `grace`; reaps it.
  void Stop(std::chrono::milliseconds grace = std::chrono::milliseconds(2000));

 private:
  Child() = default;
  bool Reap(int options, ChildEnd* end);
  void SampleThreads();

  pid_t m_pid = -1;
  std::chrono::steady_clock::time_point m_started;
  int m_peakThreads = 0;
  std::optional<ChildEnd> m_end;
};

// Starts, waits at most `timeout` and measures a child: the usual way to time a command.
std::optional<ChildEnd> RunChild(const ChildOptions& options, std::chrono::milliseconds timeout,
                                 std::string* why);

// Adds the words of `text` (split at spaces) to `argv`: fixed options read as one line.
void AppendWords(std::vector<std::string>* argv, const std::string& text);

// The full path of a program found in PATH (or the name itself when it has a slash);
// empty when there is none that may be run.
std::string FindProgram(const std::string& name);

}  // namespace bench
