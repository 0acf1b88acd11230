// tavixctl inputs.
#include "cli/live_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/control_session.h"
#include "cli/exit_codes.h"
#include "cli/json_text.h"
#include "live/session_messages.h"
#include "liveview/session/alarm_inbox.h"
#include "platform/window/headless_window.h"

namespace cli {

namespace {

// Watches a recorder's alarm inputs for a set time and prints each report as one line. RunInputs
// connects, gives the core an inbox and a second headless window, and turns the input view on. A
// message posted to that window makes its handler empty the inbox through Print, which splits the
// text into module and name and, for JSON, looks up the input's number in the session. The inbox
// and the window are locals, so they are detached before RunInputs returns.
const char kHelp[] =
    "Usage: tavixctl inputs [--duration S] --host H --port P [options]\n"
    "\n"
    "Connects and opens the input view as \"Get Input\" does: the recorder is asked for the\n"
    "input status (code 20) about every 300 ms for S seconds. Prints one line per triggered\n"
    "input as the alarm dialog lists it:\n"
    "  YYYY/MM/DD HH:MM:SS (Module MM) NAME\n"
    "--json prints one object per line with date, time, module, input (from 1) and name.\n"
    "Reports that say nothing has changed print nothing. Plain protocol only.\n"
    "\n"
    "Options:\n"
    "  --duration S        seconds to watch the inputs (default 10)\n";

const char kExitHelp[] =
    "\n"
    "Exit codes: 0 watched for the whole duration; 1 the session failed; 2 usage error or a\n"
    "recorder of the tagged protocol (\"not offered by this recorder\"); 3-8 as for every\n"
    "subcommand (tavixctl --help).\n";

// The module's number and the name of "(Module MM)NAME", as the input status exchange writes
// it; false for a text of another form.
bool SplitMessage(const std::string& message, int* module, std::string* name) {
  // "(Module 03)Door" gives module 3 and the name "Door". The outputs are written only on success,
  // so a caller's defaults survive a refused text.
  const std::string prefix = "(Module ";
  if (message.rfind(prefix, 0) != 0) return false;
  const size_t close = message.find(')', prefix.size());
  if (close == std::string::npos) return false;
  const std::string digits = message.substr(prefix.size(), close - prefix.size());
  char* end = nullptr;
  const long m = std::strtol(digits.c_str(), &end, 10);
  // InputNumber relies on this range: it indexes the session's modules with module - 1 and has no
  // check of its own.
  if (digits.empty() || *end != '\0' || m < 1 || m > 8) return false;
  *module = static_cast<int>(m);
  *name = message.substr(close + 1);
  return true;
}

// The number (from 1) of module `module`'s input called `name`; 0 when no input has that name.
int InputNumber(const live::LiveSession& s, int module, const std::string& name) {
  const live::IoModule& m = s.modules[static_cast<size_t>(module - 1)];
  // The count is capped at 16 whatever the session holds. When two inputs share a name, the lower
  // number is returned.
  for (uint32_t i = 0; i < m.inputCount && i < 16; ++i) {
    if (m.InputName(i) == name) return static_cast<int>(i + 1);
  }
  return 0;
}

void Print(const live::LiveSession& s, const liveview::AlarmEntry& entry, bool json) {
  int module = 0;
  // Starts as the whole message, so that a text of another form still appears in full under
  // "name".
  std::string name = entry.message;
  const bool split = SplitMessage(entry.message, &module, &name);
  if (!json) {
    if (split) {
      std::printf("%s %s (Module %02d) %s\n", entry.date.c_str(), entry.time.c_str(), module,
                  name.c_str());
    } else {
      std::printf("%s %s %s\n", entry.date.c_str(), entry.time.c_str(), entry.message.c_str());
    }
    // Flushed after each entry, so that a program reading from a pipe sees it at once and not when
    // the buffer fills.
    std::fflush(stdout);
    return;
  }
  std::string out = "{\"date\":" + JsonString(entry.date) + ",\"time\":" + JsonString(entry.time);
  // Without a split the module and input keys are missing; an input of 0 means that no input of
  // the module has this name.
  if (split) {
    out += ",\"module\":" + std::to_string(module) +
           ",\"input\":" + std::to_string(InputNumber(s, module, name));
  }
  out += ",\"name\":" + JsonString(name) + "}";
  std::printf("%s\n", out.c_str());
  std::fflush(stdout);
}

}  // namespace

int RunInputs(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s", kHelp, CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  std::vector<std::string> rest;
  if (!ParseCommon("inputs", arguments, &common, &rest)) return kExitUsage;
  OptionReader reader("inputs", rest);
  long duration = 10;
  for (std::string name; reader.Next(&name);) {
    if (name == "--duration") {
      if (!reader.Number(name, 1, 86400, &duration)) return kExitUsage;
    } else {
      return reader.Usage("unknown argument " + name);
    }
  }

  LiveConnection c(common);
  if (const int code = ConnectWithCamera(c, 0)) return code;
  if (c.Tagged()) return NotOffered("inputs");

  live::LiveSession& s = c.Session();
  // The alarm dialog's part: its inbox, and a window of its own that the network thread posts
  // each report to; the posted message makes it take the reports waiting in the inbox.
  liveview::AlarmInbox inbox;
  platform::HeadlessWindow dialog;
  dialog.SetMessageHandler([&](uint32_t message, uintptr_t, intptr_t) {
    if (message != live::kMsgAlarmEntry) return;
    for (liveview::AlarmEntry entry; inbox.Take(&entry);) Print(s, entry, common.json);
  });
  c.Core().AttachAlarmDialog(&inbox, &dialog);
  // The duration is the user's; each input status reply is the recorder's, due within a
  // deadline of its own from the one before (a report that nothing changed counts too).
  uint32_t answered = s.inputPollsAnswered.load();
  c.RestartDeadline();
  s.ioView = 1;
  c.RunUntil(
      [&] {
        dialog.ProcessPending();
        if (const uint32_t now = s.inputPollsAnswered.load(); now != answered) {
          answered = now;
          c.RestartDeadline();
        }
        return c.TimedOut();
      },
      static_cast<uint32_t>(duration) * 1000);
  s.ioView = 0;
  c.Core().AttachAlarmDialog(nullptr, nullptr);
  dialog.ProcessPending();
  dialog.SetMessageHandler(nullptr);
  if (c.TimedOut() || c.Core().Closed()) {
    return SessionEnded(c, "the recorder did not answer the input status request");
  }
  return kExitOk;
}

}  // namespace cli
