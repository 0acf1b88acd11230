// Xvfb started on a free display number and waited for on the clock.
#include "tests/support/virtual_display.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

namespace testing_support {

namespace {

using Clock = std::chrono::steady_clock;

// Starts an Xvfb server for one test and ends it with the object that owns it. Start walks through
// display numbers, skips those whose lock file or socket exists, forks a server and polls it until
// its socket takes a connection or the child exits. The returned VirtualDisplay owns the child
// process, and its destructor terminates and reaps it through EndServer.
bool Exists(const std::string& path) {
  struct stat s;
  return stat(path.c_str(), &s) == 0;
}

// Connects to the display's Unix socket and hangs up at once. The socket file alone proves little,
// as it can outlast its server.
bool Accepts(int display) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "/tmp/.X11-unix/X%d", display);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

pid_t StartServer(int display, int width, int height) {
  const std::string name = ":" + std::to_string(display);
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const pid_t pid = fork();
  if (pid != 0) return pid;
  // The child: quiet, in a process group of its own so that a terminal's signals pass it by.
  setpgid(0, 0);
  const int null = open("/dev/null", O_RDWR);
  if (null >= 0) {
    dup2(null, STDIN_FILENO);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
  }
  // Without -noreset the server would reset when its last client leaves, and the probe in Accepts
  // is such a client.
  execlp("Xvfb", "Xvfb", name.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
         "-noreset", static_cast<char*>(nullptr));
  // Reached only when execlp fails; Start reads 127 as not installed. _exit skips the exit
  // handlers and stdio buffers copied from the parent.
  _exit(127);
}

void EndServer(pid_t pid) {
  kill(pid, SIGTERM);
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < deadline) {
    // Collecting the exit status also keeps a zombie from staying behind.
    if (waitpid(pid, nullptr, WNOHANG) == pid) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::unique_ptr<VirtualDisplay> VirtualDisplay::Start(int width, int height,
                                                      std::chrono::milliseconds timeout,
                                                      std::string* why) {
  const auto deadline = Clock::now() + timeout;
  // Numbers spread by process, so that tests running side by side rarely meet.
  int display = 300 + static_cast<int>(getpid() % 600);
  while (Clock::now() < deadline) {
    // The step comes before the first use: process 1234 gives 300 + 34 and tries 335 first.
    ++display;
    if (Exists("/tmp/.X" + std::to_string(display) + "-lock") ||
        Exists("/tmp/.X11-unix/X" + std::to_string(display)))
      continue;
    const pid_t pid = StartServer(display, width, height);
    if (pid < 0) {
      *why = std::string("cannot start Xvfb: ") + std::strerror(errno);
      return nullptr;
    }
    while (Clock::now() < deadline) {
      int status = 0;
      // waitpid gives 0 while the server still runs, and the loop then goes on to try the socket.
      if (waitpid(pid, &status, WNOHANG) == pid) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
          *why = "Xvfb is not installed";
          return nullptr;
        }
        break;  // the number was taken after all: the next one
      }
      if (Accepts(display))
        return std::unique_ptr<VirtualDisplay>(
            new VirtualDisplay(pid, ":" + std::to_string(display)));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (Clock::now() >= deadline) {
      EndServer(pid);
      break;
    }
  }
  *why = "Xvfb did not take connections in time";
  return nullptr;
}

VirtualDisplay::~VirtualDisplay() {
  EndServer(m_pid);
}

}  // namespace testing_support
