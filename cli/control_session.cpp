// The options and the connect of tavixctl's control subcommands.
#include "cli/control_session.h"

#include <cstdio>
#include <cstdlib>

#include "cli/exit_codes.h"
#include "cli/view_options.h"
#include "resources/string_ids.h"

namespace cli {

// Reads a control subcommand's arguments and opens its session. A subcommand first checks for
// help, then lets ParseCommon take the common options and hands what is left to an OptionReader,
// which consumes it front to back. ConnectWithCamera then connects with the camera already
// requested. The remaining helpers wait for control or print the reason for a failure on standard
// error and return the exit code to pass on.
bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help" || std::string(a) == "-h") return true;
  }
  return false;
}

bool OptionReader::Next(std::string* name) {
  if (m_next >= m_rest.size()) return false;
  *name = m_rest[m_next++];
  return true;
}

bool OptionReader::Number(const std::string& name, long low, long high, long* value) {
  if (m_next >= m_rest.size()) {
    Usage(name + " needs a value");
    return false;
  }
  // m_next moves past the value even when it is refused, so a caller that gets false has to stop
  // rather than read on.
  if (!ParseDecimal(m_rest[m_next++], low, high, value)) {
    Usage(name + " must be a number from " + std::to_string(low) + " to " + std::to_string(high));
    return false;
  }
  return true;
}

int OptionReader::Usage(const std::string& text) const {
  std::fprintf(stderr, "tavixctl %s: %s\n", m_subcommand, text.c_str());
  return kExitUsage;
}

bool ParseCommon(const char* subcommand, std::span<char* const> arguments, CommonOptions* common,
                 std::vector<std::string>* rest) {
  std::string error;
  if (ParseCommonOptions(arguments, common, rest, &error)) return true;
  std::fprintf(stderr, "tavixctl %s: %s\n", subcommand, error.c_str());
  return false;
}

int ConnectWithCamera(LiveConnection& c, int camera) {
  ViewOptions view;
  view.camera = camera;
  // The request has to be in place before connecting, because the connected sequence that uses it
  // runs inside ConnectAndReport.
  c.Logic().RequestFirstView(FirstViewOf(view));
  if (const int code = c.ConnectAndReport(); code != kExitOk) return code;
  std::string error;
  const int checked = CheckFirstView(c, view, &error);
  if (checked != kExitOk) std::fprintf(stderr, "tavixctl: %s\n", error.c_str());
  return checked;
}

bool WaitForControl(LiveConnection& c) {
  c.RestartDeadline();
  return c.RunUntil([&c] { return c.Session().controlStatus.load() != 0; }, c.RemainingMs());
}

int NoControl(LiveConnection& c, uint32_t text_id) {
  // A recorder whose control channel falls silent grants nothing either; the shut-down
  // connections at the deadline are ours, not a lost session.
  if (c.Core().Closed() && !c.TimedOut()) return SessionEnded(c);
  std::fprintf(stderr, "%s\n", TextOf(text_id).c_str());
  return kExitNoControl;
}

int SessionEnded(LiveConnection& c, const std::string& what) {
  if (!what.empty()) std::fprintf(stderr, "tavixctl: %s\n", what.c_str());
  if (c.TimedOut()) return ReportTimedOut();
  // A command whose exchange failed ends the session; its message follows at once.
  c.RunUntil([&c] { return c.TimedOut() || c.Core().Closed() || !c.Core().Messages().empty(); },
             2000);
  if (c.TimedOut()) return ReportTimedOut();
  if (c.Core().Closed() || !c.Core().Messages().empty()) {
    std::fprintf(stderr, "%s\n", c.FailureText().c_str());
    return c.FailureCode();
  }
  std::fprintf(stderr, "%s\n", TextOf(res::kErrUiSendCommand).c_str());
  return kExitFailed;
}

int ExchangeFailed(LiveConnection& c, const std::string& what) {
  std::fprintf(stderr, "tavixctl: %s\n", what.c_str());
  if (c.TimedOut()) return ReportTimedOut();
  if (c.Core().Closed() || !c.Core().Messages().empty()) {
    std::fprintf(stderr, "%s\n", c.FailureText().c_str());
    return c.FailureCode();
  }
  return kExitFailed;
}

int NotOffered(const char* subcommand) {
  std::fprintf(stderr, "tavixctl %s: not offered by this recorder\n", subcommand);
  return kExitUsage;
}

const char* CameraOptionHelp() {
  return "  --camera N          camera number N (plain camera slot N, tagged camera bit N - 1);\n"
         "                      exit code 2 when the recorder has no such camera (default: its\n"
         "                      first camera)\n";
}

}  // namespace cli
