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
// or of the module in I/O mode), running the window's messages meanwhile; at most a deadline of
// its own (the options' timeout). True when granted.
bool WaitForControl(LiveConnection& connection);
// After WaitForControl failed: "Wait" or "IO Wait" and kExitNoControl when the recorder let the
// timeout pass without a grant (also by falling silent), else why the session ended.
int NoControl(LiveConnection& connection, uint32_t text_id);

// Prints what did not come (`what`, unless empty) and why: "Timed Out" with kExitTimedOut once
// the step's deadline has passed, the session's message and its exit code when it ended, and
// for a session that is still up but did not get an answer "Ui Send Command Error" with 1.
int SessionEnded(LiveConnection& connection, const std::string& what = {});
// As SessionEnded, for an exchange of this thread's own that failed (the control channel's, or
// one on the tagged main connection): nothing more is to come from the session, so it does not
// wait for its message; a session that is still up exits with 1.
int ExchangeFailed(LiveConnection& connection, const std::string& what);

// "not offered by this recorder": kExitUsage for what only the plain protocol offers.
int NotOffered(const char* subcommand);

// The help lines of --camera.
const char* CameraOptionHelp();

}  // namespace cli
