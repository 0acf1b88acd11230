// A program of the build (or ffmpeg) run beside a test, with its output in files and every
// wait for it bounded by the clock.
#pragma once

#include <sys/types.h>

#include <cstdint>

#include <memory>
#include <string>
#include <vector>

namespace bridge_test {

class ChildProcess {
 public:
  // Starts argv[0] (found on PATH when it has no slash) with `environment` added to this
  // process's, standard input from /dev/null and both outputs into files of its own. Null when
  // it could not start.
  static std::unique_ptr<ChildProcess> Spawn(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& environment = {});
  ~ChildProcess();  // Terminate()
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits at most `timeout_ms` for the program to end; its exit code, or -1 when it has not
  // ended (or was ended by a signal).
  int Wait(int timeout_ms);
  bool Running();
  // SIGTERM, then SIGKILL when it has not ended within 5 seconds; returns the exit code.
  int Terminate();

  pid_t Pid() const { return m_pid; }
  std::string Out() const;
  std::string Err() const;

 private:
  ChildProcess() = default;

  pid_t m_pid = -1;
  bool m_ended = false;
  int m_code = -1;
  std::string m_outPath;
  std::string m_errPath;
};

// A port on 127.0.0.1 that was free a moment ago.
uint16_t FreeLoopbackPort();

}  // namespace bridge_test
