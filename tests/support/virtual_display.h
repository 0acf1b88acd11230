// A virtual X display (Xvfb) of the test's or benchmark's own, for the real window on a real
// X server.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <string>
#include <utility>

namespace testing_support {

class VirtualDisplay {
 public:
  // Starts Xvfb on a display number nobody uses, with one 24-bit screen of `width` x `height`,
  // and waits until it takes connections, at most `timeout`. Nothing, with `why` set, when it
  // cannot be had in that time.
  static std::unique_ptr<VirtualDisplay> Start(int width, int height,
                                               std::chrono::milliseconds timeout, std::string* why);
  // Ends the server: SIGTERM, then SIGKILL when it has not gone after two seconds.
  ~VirtualDisplay();
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return m_name; }
  pid_t Pid() const { return m_pid; }

 private:
  VirtualDisplay(pid_t pid, std::string name) : m_pid(pid), m_name(std::move(name)) {}
  pid_t m_pid;
  std::string m_name;
};

}  // namespace testing_support
