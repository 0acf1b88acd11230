// What tavixctl's control subcommands (status, monitor, ptz, output, inputs) share: their
// options, and a session connected with the live view's connected sequence run once for the
// camera asked for.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "cli/common_options.h"
#include "cli/live_connection.h"

namespace cli {

// True when `arguments` ask for the subcommand's help.
bool WantsHelp(std::span<char* const> arguments);

// The subcommand's own options, as ParseCommonOptions left them, read one at a time.
class OptionReader {
 public:
  OptionReader(const char* subcommand, std::vector<std::string> rest)
      : m_subcommand(subcommand), m_rest(std::move(rest)) {}

  // The next argument, or false at the end.
  bool Next(std::string* name);
  // The value of the option just read; false (with the message printed) when it is missing or
  // not a whole number in [low, high].
  bool Number(const std::string& name, long low, long high, long* value);
  // Prints "tavixctl SUBCOMMAND: TEXT" on standard error and returns kExitUsage.
  int Usage(const std::string& text) const;

 private:
  const char* m_subcommand;
  std::vector<std::string> m_rest;
  size_t m_next = 0;
};

// Parses the common options of `arguments`; the others go to `rest`. False (with the message
// printed) on a bad common option.
bool ParseCommon(const char* subcommand, std::span<char* const> arguments, CommonOptions* common,
                 std::vector<std::string>* rest);

// Connects and logs in with `camera` (a camera number, 0 for the recorder's first camera) as
// the first view, so that the connected sequence selects it once. kExitOk, or the exit code
// with its message printed.
int ConnectWithCamera(LiveConnection& connection, int camera);

// Waits until camera control's worker reports that the recorder grants control (of the camera,
// or of the module in I/O mode), running the window's messages meanwhile; at most `timeout_ms`.
bool WaitForControl(LiveConnection& connection, uint32_t timeout_ms);

// Prints why a connected session ended (its message) and returns its exit code; a session that
// is still up but did not get an answer exits with 1.
int SessionEnded(LiveConnection& connection);

// "not offered by this recorder": kExitUsage for what only the plain protocol offers.
int NotOffered(const char* subcommand);

// The help lines of --camera.
const char* CameraOptionHelp();

}  // namespace cli
