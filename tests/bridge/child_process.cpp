// Spawning, waiting for and ending the tests' programs.
#include "tests/bridge/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/net/tcp_socket.h"

// Starts programs with posix_spawn, sends their output to files and polls for their end, so that a
// hung program cannot block a test for good. The two public ways to spawn differ just in whether
// the child gets its own process group. Waiting is the one place that collects the exit status,
// and asking whether the child runs or terminating it goes through there. Destroying the object
// ends the program first and then deletes its output files, so output must be read before that.
extern char** environ;

namespace bridge_test {

namespace {

// Together with the process id this gives each child its own output file names; atomic, so that
// tests may spawn from several threads.
std::atomic<int> g_children{0};

// A file that cannot be opened reads as an empty string. While the child still runs, the result is
// what it has written so far.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Spawn(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& environment) {
  return Start(argv, environment, false);
}

std::unique_ptr<ChildProcess> ChildProcess::SpawnGroup(
    const std::vector<std::string>& argv, const std::vector<std::string>& environment) {
  return Start(argv, environment, true);
}

std::unique_ptr<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                  const std::vector<std::string>& environment,
                                                  bool group) {
  // The constructor is private, so std::make_unique could not call it.
  std::unique_ptr<ChildProcess> child(new ChildProcess());
  child->m_group = group;
  const std::string stem =
      "/tmp/tavix-bridge-test-" + std::to_string(::getpid()) + "-" + std::to_string(g_children++);
  child->m_outPath = stem + ".out";
  child->m_errPath = stem + ".err";

  // These opens happen in the child, onto descriptors 0, 1 and 2, and leave this process's own
  // streams alone.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, child->m_outPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, child->m_errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  // The environment must be complete before pointers into it are taken below: a later insertion
  // could move the strings and leave the pointers dangling. The argument and environment strings
  // must also outlive the spawn call.
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  env.insert(env.end(), environment.begin(), environment.end());
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  // Both arrays end with a null pointer, which is how the spawn call finds their length.
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  if (group) {
    // Process group 0: a new group whose id is the child's process id.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
  }
  const int result =
      posix_spawnp(&child->m_pid, args[0], &actions, &attributes, args.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself, so errno is not consulted.
  if (result != 0) return nullptr;
  return child;
}

ChildProcess::~ChildProcess() {
  Terminate();
  std::remove(m_outPath.c_str());
  std::remove(m_errPath.c_str());
}

// Polls every 10 ms, and at least once even with a timeout of 0. Once the child has been collected
// the stored code is returned without another waitpid, which would fail for a process already
// reaped.
int ChildProcess::Wait(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  while (!m_ended) {
    int status = 0;
    const pid_t r = ::waitpid(m_pid, &status, WNOHANG);
    if (r == m_pid) {
      m_ended = true;
      // A program ended by a signal has no exit code and also gives -1, so m_ended is what tells
      // it from one still running.
      m_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (r < 0 || std::chrono::steady_clock::now() >= deadline) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return m_ended ? m_code : -1;
}

// Not a pure query: a child found to have ended is reaped here and its exit code kept.
bool ChildProcess::Running() {
  Wait(0);
  return !m_ended;
}

int ChildProcess::Terminate() {
  // Without a valid process id the kill calls must not be reached, as kill with -1 signals every
  // process it may.
  if (m_pid <= 0) return m_code;
  if (Running()) {
    ::kill(m_group ? -m_pid : m_pid, SIGTERM);
    // The result alone is not enough: a program that died from SIGTERM also yields -1, and needs
    // no SIGKILL.
    if (Wait(5000) < 0 && !m_ended) {
      ::kill(m_group ? -m_pid : m_pid, SIGKILL);
      Wait(5000);
    }
  }
  // Helpers the program left behind (or that outlived it) go with it.
  if (m_group) {
    ::kill(-m_pid, SIGKILL);
    m_group = false;  // once: the group's id may later be another's
  }
  return m_code;
}

std::string ChildProcess::Out() const {
  return ReadFile(m_outPath);
}
std::string ChildProcess::Err() const {
  return ReadFile(m_errPath);
}

uint16_t FreeLoopbackPort() {
  // Port 0 lets the system pick an unused port. The listener closes before the return so that the
  // program under test can bind it.
  platform::TcpListener listener = platform::TcpListener::Listen("127.0.0.1", 0);
  const uint16_t port = listener.Port();
  listener.Close();
  return port;
}

uint16_t PortFromFile(ChildProcess& child, const std::string& port_file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline && child.Running()) {
    // The file is opened afresh every 20 ms, as it may not exist yet or still be empty. Reading
    // into an int lets 65536 be rejected by the range check instead of wrapping to 0.
    std::ifstream in(port_file);
    int port = 0;
    if (in >> port && port > 0 && port < 65536) return static_cast<uint16_t>(port);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return 0;
}

}  // namespace bridge_test
