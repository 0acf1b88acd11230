// tavixctl status.
#include "cli/live_status.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/control_session.h"
#include "cli/exit_codes.h"
#include "cli/json_text.h"
#include "liveview/presentation/camera_status_table.h"
#include "liveview/session/view_commands.h"

namespace cli {

namespace {

// Asks a recorder once for its camera status and prints the states of cameras 1 to 16. RunStatus
// reads the options, connects with the chosen camera, turns tagged recorders away and then
// switches the status view on. The session's cameraStatus array is filled by the network thread,
// so it is read only after the toggle was taken. Text and JSON output are both made from one copy
// of the states.
const char kHelp[] =
    "Usage: tavixctl status [--camera N] --host H --port P [options]\n"
    "\n"
    "Connects, selects the camera and switches the camera status view on as \"View Camera\n"
    "Status\" does (the recorder is asked for the status, code 32, about once a second, and\n"
    "sends no pictures meanwhile). Prints cameras 1-16 with their state words from the first\n"
    "reply, one line each (\"01 Recording\"); a state without a word prints as its number.\n"
    "--json prints {\"cameras\":[{\"camera\":1,\"state\":\"Recording\"},...]}. Plain protocol "
    "only.\n"
    "\n"
    "Options:\n";

const char kExitHelp[] =
    "\n"
    "Exit codes: 0 the status was printed; 1 the session failed or the recorder did not\n"
    "answer; 2 usage error, no such camera, or a recorder of the tagged protocol (\"not offered\n"
    "by this recorder\"); 3-8 as for every subcommand (tavixctl --help).\n";

// For an empty or all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so
// everything is erased. "Recording  " finds index 8 and is cut from index 9 on.
std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

}  // namespace

int RunStatus(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kHelp, CameraOptionHelp(), CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  std::vector<std::string> rest;
  if (!ParseCommon("status", arguments, &common, &rest)) return kExitUsage;
  OptionReader reader("status", rest);
  // Stays 0 when --camera is not given; the option's own range starts at 1.
  long camera = 0;
  for (std::string name; reader.Next(&name);) {
    if (name == "--camera") {
      if (!reader.Number(name, 1, 32, &camera)) return kExitUsage;
    } else {
      return reader.Usage("unknown argument " + name);
    }
  }

  LiveConnection c(common);
  if (const int code = ConnectWithCamera(c, static_cast<int>(camera))) return code;
  // Known only once connected, and tested before the toggle so that a tagged recorder is not asked
  // for the status.
  if (c.Tagged()) return NotOffered("status");

  live::LiveSession& s = c.Session();
  // Taken means answered: the network thread clears its pending mark only after the reply,
  // whose bytes it has copied into the camera status by then.
  c.RestartDeadline();
  if (liveview::ToggleCameraStatusView(s) != live::CommandHandOff::kTaken)
    return SessionEnded(c, "the recorder did not answer the camera status request");
  std::vector<uint8_t> states;
  // Each state is loaded once, as the network thread may store newer replies while the output is
  // built.
  for (size_t i = 0; i < 16; ++i) states.push_back(s.cameraStatus[i].load());

  if (common.json) {
    std::string out = "{\"cameras\":[";
    for (size_t i = 0; i < states.size(); ++i) {
      out += (i ? "," : "") + std::string("{\"camera\":") + std::to_string(i + 1) + ",\"state\":" +
             JsonString(WithoutTrailingBlanks(liveview::CameraStateWord(states[i]))) + "}";
    }
    std::printf("%s]}\n", out.c_str());
  } else {
    for (size_t i = 0; i < states.size(); ++i) {
      std::printf("%s\n", WithoutTrailingBlanks(
                              liveview::CameraStatusEntry(static_cast<int>(i + 1), states[i]))
                              .c_str());
    }
  }
  return kExitOk;
}

}  // namespace cli
