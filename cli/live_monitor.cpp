// tavixctl monitor.
#include "cli/live_monitor.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/control_session.h"
#include "cli/exit_codes.h"
#include "liveview/session/view_commands.h"

namespace cli {

namespace {

// Switches a plain recorder's monitoring with one command and prints what was switched. RunMonitor
// reads the start or stop word and the options, connects with the camera asked for, and turns the
// word and --all into one of four Monitoring values. QueueMonitoring hands that to the session; if
// it is not taken, SessionEnded prints the reason and supplies the exit code.
const char kHelp[] =
    "Usage: tavixctl monitor start|stop [--all] [--camera N] --host H --port P [options]\n"
    "\n"
    "Connects, selects the camera and switches the recorder's monitoring as the monitoring bar\n"
    "does: start of the current camera (code 29), of all cameras with --all (28), stop of the\n"
    "current camera (31), of all cameras (30). Plain protocol only.\n"
    "\n"
    "Options:\n"
    "  --all               all cameras instead of the current one\n";

const char kExitHelp[] =
    "\n"
    "Exit codes: 0 the recorder answered the command; 1 the session failed or the command was\n"
    "not answered; 2 usage error, no such camera, or a recorder of the tagged protocol (\"not\n"
    "offered by this recorder\"); 3-8 as for every subcommand (tavixctl --help).\n";

}  // namespace

int RunMonitor(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kHelp, CameraOptionHelp(), CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  std::vector<std::string> rest;
  if (!ParseCommon("monitor", arguments, &common, &rest)) return kExitUsage;
  OptionReader reader("monitor", rest);
  int start = -1;  // 1 start, 0 stop
  bool all = false;
  long camera = 0;
  for (std::string name; reader.Next(&name);) {
    if (name == "start" || name == "stop") {
      if (start != -1) return reader.Usage("start or stop, once");
      start = name == "start" ? 1 : 0;
    } else if (name == "--all") {
      all = true;
    } else if (name == "--camera") {
      if (!reader.Number(name, 1, 32, &camera)) return kExitUsage;
    } else {
      return reader.Usage("unknown argument " + name);
    }
  }
  if (start == -1) return reader.Usage("start or stop is required");

  LiveConnection c(common);
  if (const int code = ConnectWithCamera(c, static_cast<int>(camera))) return code;
  if (c.Tagged()) return NotOffered("monitor");

  using liveview::Monitoring;
  const Monitoring what = start ? (all ? Monitoring::kStartAll : Monitoring::kStartCurrent)
                                : (all ? Monitoring::kStopAll : Monitoring::kStopCurrent);
  live::LiveSession& s = c.Session();
  c.RestartDeadline();
  if (liveview::QueueMonitoring(s, what) != live::CommandHandOff::kTaken)
    return SessionEnded(c, "the recorder did not answer the monitoring command");
  if (common.json) {
    std::printf("{\"monitoring\":\"%s\",\"cameras\":\"%s\"}\n", start ? "started" : "stopped",
                all ? "all" : "current");
  } else {
    std::printf("monitoring %s for %s\n", start ? "started" : "stopped",
                all ? "all cameras" : "the current camera");
  }
  return kExitOk;
}

}  // namespace cli
