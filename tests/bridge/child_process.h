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
  // The same in a process group of its own, which Terminate ends whole: for programs that
  // start helpers of their own (a browser's renderers), which must not outlive the test.
  static std::unique_ptr<ChildProcess> SpawnGroup(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& environment = {});
  ~ChildProcess();  // Terminate()
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Waits at most `timeout_ms` for the program to end; its exit code, or -1 when it has not
  // ended (or was ended by a signal).
  int Wait(int timeout_ms);
  bool Running();
  // SIGTERM, then SIGKILL when it has not ended within 5 seconds; returns the exit code. A
  // group's other members are then killed, whether the program had ended or not.
  int Terminate();

  pid_t Pid() const { return m_pid; }
  std::string Out() const;
  std::string Err() const;

 private:
  ChildProcess() = default;
  static std::unique_ptr<ChildProcess> Start(const std::vector<std::string>& argv,
                                             const std::vector<std::string>& environment,
                                             bool group);

  pid_t m_pid = -1;
  bool m_group = false;
  bool m_ended = false;
  int m_code = -1;
  std::string m_outPath;
  std::string m_errPath;
};

// A port on 127.0.0.1 that was free a moment ago.
uint16_t FreeLoopbackPort();

// The port `child` writes into `port_file` once it listens, within ten seconds; 0 when it
// ended first or wrote none.
uint16_t PortFromFile(ChildProcess& child, const std::string& port_file);

}  // namespace bridge_test
