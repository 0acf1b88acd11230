// tavixctl ptz.
#include "cli/live_ptz.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/control_session.h"
#include "cli/exit_codes.h"
#include "liveview/session/function_bars.h"
#include "ptz/dispatch/ptz_commands.h"
#include "ptz/dispatch/ptz_worker.h"
#include "resources/string_ids.h"

namespace cli {

namespace {

// Sends one camera-control command to a recorder, optionally after holding its button down for a
// time. RunPtz turns ACTION into a command id, connects with the camera selected and runs the
// command through the session core. On the plain protocol it first waits for control and
// afterwards checks that control is still granted. On the tagged protocol it reads the outcome
// that the camera control recorded. A hold works through the shared value held, which the worker
// thread queries through the callback set before connecting.
const char kHelp[] =
    "Usage: tavixctl ptz ACTION [--camera N] [--hold MS] [--ptz-dir DIR] --host H --port P\n"
    "                    [options]\n"
    "\n"
    "Connects, selects the camera and runs one camera-control command as its button does.\n"
    "ACTION: left, right, up, down, home, auto, auto-focus, focus-far, focus-near, zoom-in,\n"
    "zoom-out, preset:M (M 1-16).\n"
    "Plain protocol: waits up to --timeout seconds until the recorder grants control of the\n"
    "camera, then sends the command's code over the control channel.\n"
    "Tagged protocol: fetches the camera's settings, loads the dome definition they name and\n"
    "sends the command's records.\n"
    "\n"
    "Options:\n"
    "  --hold MS           hold the button down for MS milliseconds: the command repeats once\n"
    "                      a camera-control cycle, then the release sends it once more (left,\n"
    "                      right, up, down, focus-far, focus-near, zoom-in, zoom-out)\n"
    "  --ptz-dir DIR       the dome definitions folder (default: PTZSetup_New beside tavixctl,\n"
    "                      else ../share/tavix/PTZSetup_New from tavixctl's folder)\n";

const char kExitHelp[] =
    "\n"
    "Exit codes: 0 the command was sent; 1 the session failed; 2 usage error, no such camera,\n"
    "or a plain camera without pan/tilt/zoom; 9 no dome definition for the camera, or the\n"
    "definition cannot build the command (tagged); 10 the recorder did not grant control\n"
    "within --timeout (\"Wait\", plain); 3-8 as for every subcommand (tavixctl --help).\n";

// A button name as typed and the command id it stands for. The id must not be 0, which CommandOf
// returns when nothing matches.
struct Action {
  const char* name;
  uint32_t commandId;
};

// The size must equal the number of entries: a spare one would have a null name, which CommandOf
// would compare as a string. Presets are not listed because they carry a number.
constexpr std::array<Action, 11> kActions = {{
    {"left", res::kCmd32784},
    {"up", res::kCmd32785},
    {"down", res::kCmd32786},
    {"right", res::kCmd32787},
    {"home", res::kCmd32788},
    {"auto", res::kCmd32789},
    {"auto-focus", res::kCmd32790},
    {"focus-far", res::kCmd32791},
    {"focus-near", res::kCmd32792},
    {"zoom-in", res::kCmd32793},
    {"zoom-out", res::kCmd32794},
}};

// The command id of ACTION, or 0.
uint32_t CommandOf(const std::string& action) {
  for (const Action& a : kActions) {
    if (action == a.name) return a.commandId;
  }
  const std::string prefix = "preset:";
  // True only if the prefix stands at the very start; rfind with position 0 looks nowhere else.
  if (action.rfind(prefix, 0) != 0) return 0;
  const std::string number = action.substr(prefix.size());
  // all_of is true for an empty string and stoi throws on one, so emptiness is tested separately.
  // Two digits at most also keep stoi from overflowing.
  if (number.empty() || number.size() > 2 ||
      !std::all_of(number.begin(), number.end(), [](char ch) { return ch >= '0' && ch <= '9'; }))
    return 0;
  const int m = std::stoi(number);
  // "preset:7" and "preset:07" both arrive as 7. The number's range is not tested here; a 0 from
  // GoPreset would be reported as an unknown action.
  return liveview::command::GoPreset(m);
}

// Uses the list of held buttons from the camera-control code itself, so --hold is accepted for
// exactly the commands in that list.
bool Repeats(uint32_t command_id) {
  return std::find(ptz::kHeldButtonOrder.begin(), ptz::kHeldButtonOrder.end(), command_id) !=
         ptz::kHeldButtonOrder.end();
}

// Runs the window for `ms` with the button held down, as long as the session lasts. The time
// is the user's, not the recorder's: the deadline starts again when the button is let go.
void Hold(LiveConnection& c, std::atomic<uint32_t>& held, uint32_t command_id, uint32_t ms) {
  c.SuspendDeadline();
  held = command_id;
  c.RunUntil([] { return false; }, ms);
  held = 0;
  c.RestartDeadline();
}

constexpr char kNoAnswer[] = "the recorder did not answer the camera command";

int Wait() {
  std::fprintf(stderr, "%s\n", TextOf(res::kTextWait).c_str());
  return kExitNoControl;
}

}  // namespace

int RunPtz(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kHelp, CameraOptionHelp(), CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  std::vector<std::string> rest;
  if (!ParseCommon("ptz", arguments, &common, &rest)) return kExitUsage;
  OptionReader reader("ptz", rest);
  std::string action;
  uint32_t commandId = 0;
  long camera = 0, holdMs = 0;
  std::string folder;
  for (std::string name; reader.Next(&name);) {
    if (name == "--camera") {
      if (!reader.Number(name, 1, 32, &camera)) return kExitUsage;
    } else if (name == "--hold") {
      if (!reader.Number(name, 1, 600000, &holdMs)) return kExitUsage;
    } else if (name == "--ptz-dir") {
      if (!reader.Next(&folder) || folder.empty()) return reader.Usage("--ptz-dir needs a value");
    } else if (action.empty() && name.rfind("--", 0) != 0) {
      action = name;
      commandId = CommandOf(action);
      if (commandId == 0) return reader.Usage("unknown action " + action);
    } else {
      return reader.Usage("unknown argument " + name);
    }
  }
  if (commandId == 0) return reader.Usage("an ACTION is required");
  if (holdMs && !Repeats(commandId)) return reader.Usage("--hold does not apply to " + action);

  LiveConnection c(common, {}, folder);
  // The worker asks about held buttons from its own thread.
  std::atomic<uint32_t> held{0};
  c.Core().SetHeldButtons([&held](uint32_t id) { return held.load() == id; });
  if (const int code = ConnectWithCamera(c, static_cast<int>(camera))) return code;
  live::LiveSession& s = c.Session();

  if (!c.Tagged()) {
    if (s.cameraHasPtz.load() == 0) {
      return reader.Usage("the camera has no pan/tilt/zoom");
    }
    if (!WaitForControl(c)) return NoControl(c, res::kTextWait);
    c.RestartDeadline();
    if (holdMs) Hold(c, held, commandId, static_cast<uint32_t>(holdMs));
    c.Core().RunCameraCommand(commandId);
    if (c.TimedOut() || c.Core().Closed()) return ExchangeFailed(c, kNoAnswer);
    // The command's reply says whether the recorder still grants control.
    if (s.controlStatus.load() == 0) return Wait();
    if (c.Core().CameraControl().LastOutcome() != ptz::CameraControl::Outcome::kSent)
      return ExchangeFailed(c, kNoAnswer);
  } else {
    // The camera's settings and then the command go over the main connection, from this
    // thread: the deadline is what ends a recorder's silence there.
    c.RestartDeadline();
    if (holdMs) Hold(c, held, commandId, static_cast<uint32_t>(holdMs));
    c.Core().RunCameraCommand(commandId);
    if (c.TimedOut() || c.Core().Closed()) return ExchangeFailed(c, kNoAnswer);
    using Outcome = ptz::CameraControl::Outcome;
    switch (c.Core().CameraControl().LastOutcome()) {
      case Outcome::kSent:
        break;
      case Outcome::kUnanswered:
        return ExchangeFailed(c, kNoAnswer);
      case Outcome::kNoSettings:
        return ExchangeFailed(c, "the recorder did not send the camera's settings");
      case Outcome::kRefused:
        std::fprintf(stderr, "tavixctl ptz: the dome definition cannot build \"%s\"\n",
                     action.c_str());
        return kExitNoDefinition;
      case Outcome::kNoDefinition:
      case Outcome::kNone: {
        const ptz::PtzSettings settings = c.Core().CameraControl().CurrentSettings();
        if (!settings.HasPtz()) {
          std::fprintf(stderr, "tavixctl ptz: the camera has no pan/tilt/zoom\n");
        } else {
          std::fprintf(stderr, "tavixctl ptz: no dome definition for protocol \"%s\"\n",
                       std::string(settings.ProtocolName()).c_str());
        }
        return kExitNoDefinition;
      }
    }
  }
  if (common.json) {
    std::printf("{\"action\":\"%s\",\"sent\":true}\n", action.c_str());
  } else {
    std::printf("%s sent\n", action.c_str());
  }
  return kExitOk;
}

}  // namespace cli
