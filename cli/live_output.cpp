// tavixctl output.
#include "cli/live_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "cli/control_session.h"
#include "cli/exit_codes.h"
#include "platform/named_mutex.h"
#include "ptz/dispatch/force_output.h"
#include "resources/string_ids.h"

namespace cli {

namespace {

// Forces one output of an I/O module on a recorder and turns the result into an exit code and a
// line of text or JSON. RunOutput checks the options, connects, and then works on the connection's
// session. On the plain protocol it puts the session into I/O mode, waits for a new grant of
// control and only then calls ForceOutput. On the tagged protocol it calls ForceOutput straight
// away. Whether the module has that output is checked after connecting, because the counts come
// from the session.
const char kHelp[] =
    "Usage: tavixctl output --module M --output N --host H --port P [options]\n"
    "\n"
    "Connects and forces output N of I/O module M as the output bar's button does.\n"
    "Plain protocol: the module is chosen on the I/O bars, tavixctl waits up to --timeout\n"
    "seconds until the recorder grants control of the module, then asks for the output\n"
    "(control channel message 100, action 30 + N).\n"
    "Tagged protocol: the output is pulsed, on then off (code 68 twice); the module is not part\n"
    "of that message.\n"
    "\n"
    "Options:\n"
    "  --module M          the I/O module, 1-8 (required)\n"
    "  --output N          the output, 1-16 (required)\n";

// Kept apart from kHelp because the common options are printed between the two.
const char kExitHelp[] =
    "\n"
    "Exit codes: 0 the output was forced; 1 the session failed or the recorder did not answer;\n"
    "2 usage error, or a module or output the recorder does not have; 10 the recorder did not\n"
    "grant control of the module within --timeout (\"IO Wait\", plain); 3-8 as for every\n"
    "subcommand (tavixctl --help).\n";

// Returns the exit code after printing, so that a caller can end with "return IoWait()".
int IoWait() {
  std::fprintf(stderr, "%s\n", TextOf(res::kTextIoWait).c_str());
  return kExitNoControl;
}

constexpr char kNoAnswer[] = "the recorder did not answer the output request";

}  // namespace

int RunOutput(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s", kHelp, CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  std::vector<std::string> rest;
  if (!ParseCommon("output", arguments, &common, &rest)) return kExitUsage;
  OptionReader reader("output", rest);
  long module = 0, output = 0;
  for (std::string name; reader.Next(&name);) {
    if (name == "--module") {
      if (!reader.Number(name, 1, 8, &module)) return kExitUsage;
    } else if (name == "--output") {
      if (!reader.Number(name, 1, 16, &output)) return kExitUsage;
    } else {
      return reader.Usage("unknown argument " + name);
    }
  }
  if (module == 0 || output == 0) return reader.Usage("--module M and --output N are required");

  LiveConnection c(common);
  if (const int code = ConnectWithCamera(c, 0)) return code;
  live::LiveSession& s = c.Session();
  const auto n = static_cast<uint32_t>(output);
  const auto m = static_cast<uint16_t>(module);

  int answered = 0;
  if (!c.Tagged()) {
    if (static_cast<uint32_t>(module) > s.moduleCount ||
        n > s.modules[static_cast<size_t>(module - 1)].outputCount)
      return reader.Usage("module " + std::to_string(module) + " has no output " +
                          std::to_string(output));
    // As the I/O bars leave it: a module chosen, I/O mode on; the worker now asks the recorder
    // for control of the module instead of the camera. Switched under camera control's lock, so
    // that a grant of the camera from a poll already under way is not taken for the module's.
    // A poll that the recorder leaves unanswered keeps the lock until the deadline: no grant
    // came within the timeout then either.
    c.RestartDeadline();
    {
      platform::NamedMutexLock lock(*s.ptzLock, c.RemainingMs());
      if (!lock.Owned()) return NoControl(c, res::kTextIoWait);
      s.selectedModule = m;
      s.ioMode = 1;
      s.controlStatus = 0;
    }
    if (!WaitForControl(c)) return NoControl(c, res::kTextIoWait);
    c.RestartDeadline();
    answered = ptz::ForceOutput(s, m, n);
    if (c.TimedOut()) return ExchangeFailed(c, kNoAnswer);
    // The reply says whether the recorder still grants control of the module.
    if (s.controlStatus.load() == 0) return IoWait();
  } else {
    c.RestartDeadline();
    answered = ptz::ForceOutput(s, m, n);
  }
  if (answered == 0 || c.Core().Closed()) return ExchangeFailed(c, kNoAnswer);
  if (common.json) {
    std::printf("{\"module\":%ld,\"output\":%ld,\"forced\":true}\n", module, output);
  } else {
    std::printf("module %ld output %ld forced\n", module, output);
  }
  return kExitOk;
}

}  // namespace cli
