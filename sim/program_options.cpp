// ParseProgramOptions: options of the simulator program and the fault grammar.
#include "sim/program_options.h"

#include <cerrno>
#include <cstdlib>
#include <map>
#include <sstream>

namespace sim {

namespace {

// Turns the simulator's argument list into a ProgramOptions. ParseProgramOptions walks the
// arguments as option and value pairs and writes each result straight into the config, so a later
// option overwrites or builds on an earlier one. Values with a grammar of their own go to the
// helpers here, which cut text with Split, check numbers with ParseNumber and return false for
// anything malformed. The dome protocols alone wait until all arguments are read, because they are
// matched to the final camera list. After a failure the options may be partly filled.
std::vector<std::string> Split(const std::string& text, char separator) {
  // Empty fields inside the text are kept, but a trailing one is not: "a,,b" gives three parts,
  // "a," gives one. Empty text gives no parts at all, which callers test for where they need at
  // least one.
  std::vector<std::string> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, separator)) parts.push_back(part);
  return parts;
}

// Writes `value` only on success. Callers pass the limit of the target field as `max`, so that
// their narrowing casts cannot lose bits.
bool ParseNumber(const std::string& text, uint64_t max, uint64_t* value) {
  if (text.empty()) return false;
  // strtoull reports overflow through errno but never clears it, so an old error would otherwise
  // reject a good number.
  errno = 0;
  char* end = nullptr;
  // Base 0 takes the base from the prefix: "0x10" is 16, "010" is octal 8 and "10" is ten. "08"
  // stops at the 8, which is no octal digit, and is refused by the end check below.
  unsigned long long v = std::strtoull(text.c_str(), &end, 0);
  // strtoull accepts a minus sign and wraps the result, so "-1" would arrive as the largest value;
  // the sign is therefore refused by itself.
  if (errno != 0 || *end != '\0' || text[0] == '-' || v > max) return false;
  *value = v;
  return true;
}

// The words for ACTION in --fault. ProgramUsage repeats them by hand, so a new action needs an
// entry in both places.
const std::map<std::string, FaultAction> kActions = {
    {"disconnect", FaultAction::kDisconnect},
    {"stall", FaultAction::kStall},
    {"delay-reply", FaultAction::kDelayReply},
    {"oversize-length", FaultAction::kOversizeLength},
    {"wrong-continuation", FaultAction::kWrongContinuationCode},
    {"short-reply", FaultAction::kShortTaggedReply},
    {"bad-media-magic", FaultAction::kBadMediaMagic},
    {"oversize-media", FaultAction::kOversizeMediaLength},
};

const std::map<std::string, FaultTrigger> kTriggers = {
    {"after-hello", FaultTrigger::kAfterHello},
    {"after-replies", FaultTrigger::kAfterReplies},
    {"at-code", FaultTrigger::kAtCode},
    {"in-stream", FaultTrigger::kInStream},
    {"after-pictures", FaultTrigger::kAfterPictures},
};

const std::map<std::string, Connection> kConnections = {
    {"main", Connection::kMain},
    {"media", Connection::kMedia},
    {"event", Connection::kEvent},
    {"control-first", Connection::kControlFirst},
    {"control-second", Connection::kControlSecond},
};

// ACTION:TRIGGER[:N[:VALUE]][@CONNECTION]; N is the count, or the code for at-code.
bool ParseFault(const std::string& text, Fault* fault) {
  std::string body = text;
  size_t at = text.find('@');
  // The connection is cut off first so that it does not end up in the last colon field. Without an
  // @ part the fault keeps the connection it was constructed with.
  if (at != std::string::npos) {
    auto connection = kConnections.find(text.substr(at + 1));
    if (connection == kConnections.end()) return false;
    fault->connection = connection->second;
    body = text.substr(0, at);
  }
  std::vector<std::string> parts = Split(body, ':');
  if (parts.size() < 2 || parts.size() > 4) return false;
  auto action = kActions.find(parts[0]);
  auto trigger = kTriggers.find(parts[1]);
  if (action == kActions.end() || trigger == kTriggers.end()) return false;
  fault->action = action->second;
  fault->trigger = trigger->second;
  uint64_t n = 0;
  // N fills either the code or the count, depending on the trigger.
  // "delay-reply:at-code:14:500@media" gives code 14, value 500 and the media connection;
  // "stall:after-replies:3" gives count 3 and leaves value as constructed. VALUE cannot be given
  // without N, since an empty third field fails ParseNumber.
  if (parts.size() >= 3) {
    if (!ParseNumber(parts[2], UINT32_MAX, &n)) return false;
    if (fault->trigger == FaultTrigger::kAtCode) {
      fault->code = static_cast<uint32_t>(n);
    } else {
      fault->count = static_cast<uint32_t>(n);
    }
  }
  if (parts.size() == 4) {
    if (!ParseNumber(parts[3], UINT32_MAX, &n)) return false;
    fault->value = static_cast<uint32_t>(n);
  }
  return true;
}

bool ParseMultiview(const std::string& text, RecorderConfig* config) {
  // Cleared first so that the list replaces the default of all views instead of adding to it:
  // "4,16" gives 1 | 4 = 5.
  config->multiviewFlags = 0;
  if (text == "none" || text.empty()) {
    config->helloReplyCode = 8100;  // a recorder without split views
    return true;
  }
  for (const std::string& part : Split(text, ',')) {
    if (part == "4") {
      config->multiviewFlags |= 1;
    } else if (part == "9") {
      config->multiviewFlags |= 2;
    } else if (part == "16") {
      config->multiviewFlags |= 4;
    } else {
      return false;
    }
  }
  return true;
}

// One report: MODULE:BITS[,MODULE:BITS...], modules 1..8, BITS the triggered inputs as a
// 16-bit mask (bit 0 = input 1). The report carries the simulator's clock.
bool ParseInputReport(const std::string& text, InputReport* report) {
  // Tracks whether some input is triggered, as the report may name modules whose bits are all 0.
  bool any = false;
  for (const std::string& part : Split(text, ',')) {
    const std::vector<std::string> fields = Split(part, ':');
    uint64_t module = 0, bits = 0;
    // Module 0 must be refused along with those above 8, because module - 1 is the index into the
    // eight words of moduleBits.
    if (fields.size() != 2 || !ParseNumber(fields[0], 8, &module) || module == 0 ||
        !ParseNumber(fields[1], 0xFFFF, &bits))
      return false;
    // A module named twice collects its bits: "1:1,1:4" leaves 5 in the first word.
    report->moduleBits[module - 1] |= static_cast<uint16_t>(bits);
    any = any || bits != 0;
  }
  // A report without a triggered input is refused, since all bits 0 is how a report says that
  // nothing has changed. Empty text ends here too.
  return any;
}

// Recording states of cameras 1, 2, ... in order: 0 normal, 1 inactive, 2 lost, 3 recording,
// or any other byte value as the recorder might send it.
bool ParseCameraStates(const std::string& text, RecorderConfig* config) {
  const std::vector<std::string> states = Split(text, ',');
  // The size check keeps the index below within the camera list as it stands now, which is why
  // --cameras has to come first. Fewer states than cameras are fine; the remaining cameras keep
  // their status.
  if (states.empty() || states.size() > config->cameras.size()) return false;
  for (size_t k = 0; k < states.size(); ++k) {
    uint64_t state = 0;
    if (!ParseNumber(states[k], 255, &state)) return false;
    config->cameras[k].status = static_cast<uint8_t>(state);
  }
  return true;
}

}  // namespace

// The defaults quoted in the text are plain literals. They have to be kept in step by hand with
// the initial values in RecorderConfig and ProgramOptions and with the limits checked in
// ParseProgramOptions.
const char* ProgramUsage() {
  return "usage: tavix-recorder-sim [options]\n"
         "  --generation tagged|plain|refuse   protocol generation (default tagged)\n"
         "  --port P                           main port, 0 = any free port (default 0)\n"
         "  --port-file FILE                   write the main port there once listening\n"
         "  --log FILE|-                       write every client message there, one line each\n"
         "                                     (- standard error); login bytes are left out\n"
         "  --playback-port P                  also serve recordings for remote playback on P\n"
         "                                     (0 = any free port)\n"
         "  --playback-port-file FILE          write the playback port there once listening\n"
         "  --bind ADDR                        address to listen on (default 127.0.0.1)\n"
         "  --user NAME                        accepted user name (default admin)\n"
         "  --password TEXT                    accepted password (default: $TAVIX_SIM_PASSWORD,\n"
         "                                     else 1234)\n"
         "  --cameras N                        number of cameras, 0..32 (default 4)\n"
         "  --camera-names a,b,...             camera names (also sets the count)\n"
         "  --multiview 4,9,16|none            split views offered (plain; default all)\n"
         "  --io-modules N                     I/O modules of 16 inputs and outputs, 0..8\n"
         "  --refuse login|side-login|password|client   refuse that step (repeatable)\n"
         "  --fault ACTION:TRIGGER[:N[:VALUE]][@CONNECTION]   inject a fault (repeatable)\n"
         "      ACTION  disconnect stall delay-reply oversize-length wrong-continuation\n"
         "              short-reply bad-media-magic oversize-media (VALUE: ms of delay-reply)\n"
         "      TRIGGER after-hello after-replies:N at-code:CODE in-stream:N after-pictures:N\n"
         "      CONNECTION main media event control-first control-second (default main)\n"
         "  --fps N                            frames per second (default 25); 0 = tagged "
         "pictures\n"
         "                                     as fast as the client reads them\n"
         "  --media-format 21|22|23|24         tagged picture format: 176x144, 176x112, 352x240,\n"
         "                                     352x288 (default 21)\n"
         "  --frame-size N                     every frame exactly N bytes\n"
         "  --control-version V                control channel server version (default 6100)\n"
         "  --control-grant granted|withheld|withdrawn:N   control of cameras and modules:\n"
         "                                     always, never, or for N polls (default granted)\n"
         "  --ptz-protocol NAME[,NAME...]      the cameras' dome protocols, in camera order\n"
         "                                     (default PELCO-D; \"none\": no pan/tilt/zoom)\n"
         "  --camera-status S,S,...            recording states of cameras 1, 2, ...: 0 normal,\n"
         "                                     1 inactive, 2 lost, 3 recording (after --cameras)\n"
         "  --status-change-ms MS              every MS each camera's state moves on by one\n"
         "  --input-report M:BITS[,M:BITS]     an I/O input report: module 1..8 and its triggered\n"
         "                                     inputs as a mask, bit 0 = input 1 (repeatable)\n"
         "  --input-report-every MS            repeat the input reports, one every MS\n"
         "  --nagle on|off                     keep Nagle's algorithm on the sockets (default "
         "off)\n"
         "  --help                             this text\n";
}

bool ParseProgramOptions(int argc, const char* const* argv, const char* password_from_environment,
                         ProgramOptions* options, std::string* error) {
  RecorderConfig& config = options->config;
  // Applied before the arguments are read, so that --password overwrites it.
  if (password_from_environment != nullptr) config.password = password_from_environment;
  std::vector<std::string> ptzProtocols;
  for (int i = 0; i < argc; ++i) {
    const std::string option = argv[i];
    // Help takes no value, so it is tested before the check for one. It ends parsing with success
    // at once: later arguments are not looked at, and the caller has to test `help` before using
    // the rest.
    if (option == "--help" || option == "-h") {
      options->help = true;
      return true;
    }
    if (i + 1 >= argc) {
      *error =
          option.rfind("--", 0) == 0 ? "missing value for " + option : "unknown argument " + option;
      return false;
    }
    // The next argument is taken as the value whatever it looks like, so "--user --port" sets the
    // user name "--port".
    const std::string value = argv[++i];
    uint64_t n = 0;
    // Returns false so that a branch can set the message and leave with a single `return bad()`.
    auto bad = [&] {
      *error = "bad value for " + option + ": " + value;
      return false;
    };
    if (option == "--generation") {
      if (value == "tagged") {
        config.generation = Generation::kTagged;
      } else if (value == "plain") {
        config.generation = Generation::kPlain;
      } else if (value == "refuse") {
        config.generation = Generation::kRefuse;
      } else {
        return bad();
      }
    } else if (option == "--port") {
      if (!ParseNumber(value, 65535, &n)) return bad();
      config.port = static_cast<uint16_t>(n);
    } else if (option == "--port-file") {
      options->portFile = value;
    } else if (option == "--log") {
      options->logPath = value;
    } else if (option == "--playback-port") {
      if (!ParseNumber(value, 65535, &n)) return bad();
      options->playbackPort = static_cast<int>(n);
    } else if (option == "--playback-port-file") {
      options->playbackPortFile = value;
      // Asking for the port file alone turns the playback service on with any free port. A port
      // already given is kept, and one given later overwrites the 0.
      if (options->playbackPort < 0) options->playbackPort = 0;
    } else if (option == "--bind") {
      config.bindAddress = value;
    } else if (option == "--user") {
      config.user = value;
    } else if (option == "--password") {
      config.password = value;
    } else if (option == "--cameras") {
      if (!ParseNumber(value, 32, &n)) return bad();
      // Replaces the whole list, so names or states set by earlier options are lost.
      config.cameras = DefaultCameras(static_cast<int>(n));
    } else if (option == "--camera-names") {
      std::vector<std::string> names = Split(value, ',');
      // DefaultCameras stops at 32 cameras, so with more names the loop below would write past the
      // end of the list.
      if (names.size() > 32) return bad();
      config.cameras = DefaultCameras(static_cast<int>(names.size()));
      for (size_t k = 0; k < names.size(); ++k) config.cameras[k].name = names[k];
    } else if (option == "--multiview") {
      if (!ParseMultiview(value, &config)) return bad();
    } else if (option == "--io-modules") {
      if (!ParseNumber(value, 8, &n)) return bad();
      config.ioModules = std::vector<IoModuleConfig>(n);
    } else if (option == "--refuse") {
      if (value == "login") {
        config.refuseLogin = true;
      } else if (value == "side-login") {
        config.refuseSideLogin = true;
      } else if (value == "password") {
        config.refusePassword = true;
      } else if (value == "client") {
        config.refuseClientCheck = true;
      } else {
        return bad();
      }
    } else if (option == "--fault") {
      Fault fault;
      if (!ParseFault(value, &fault)) return bad();
      config.faults.push_back(fault);
    } else if (option == "--fps") {
      if (!ParseNumber(value, 1000, &n)) return bad();
      config.framesPerSecond = static_cast<uint32_t>(n);
    } else if (option == "--media-format") {
      // ParseNumber only has an upper bound, so the range 21 to 24 is checked here once n is known
      // to be set.
      if (!ParseNumber(value, 255, &n) || n < 21 || n > 24) return bad();
      config.mediaFormat = static_cast<uint8_t>(n);
    } else if (option == "--frame-size") {
      // At most 4 MiB. 0 is accepted and means no override, so frames keep their own sizes.
      if (!ParseNumber(value, 4 * 1024 * 1024, &n)) return bad();
      config.frameSizeOverride = static_cast<uint32_t>(n);
    } else if (option == "--control-version") {
      if (!ParseNumber(value, UINT32_MAX, &n)) return bad();
      config.controlServerVersion = static_cast<uint32_t>(n);
    } else if (option == "--control-grant") {
      if (value == "granted") {
        config.controlGrant = ControlGrant::kGranted;
      } else if (value == "withheld") {
        config.controlGrant = ControlGrant::kWithheld;
      } else if (value.rfind("withdrawn:", 0) == 0) {
        // "withdrawn:" is 10 characters long, so "withdrawn:3" leaves "3". With nothing after the
        // colon ParseNumber refuses the empty text.
        if (!ParseNumber(value.substr(10), UINT32_MAX, &n)) return bad();
        config.controlGrant = ControlGrant::kWithdrawn;
        config.controlPollsBeforeWithdrawal = static_cast<uint32_t>(n);
      } else {
        return bad();
      }
    } else if (option == "--ptz-protocol") {
      ptzProtocols = Split(value, ',');
      if (ptzProtocols.empty()) return bad();
    } else if (option == "--camera-status") {
      if (!ParseCameraStates(value, &config)) return bad();
    } else if (option == "--status-change-ms") {
      // The limit is one hour. 0 is refused because in the config it means that the states do not
      // change.
      if (!ParseNumber(value, 3600000, &n) || n == 0) return bad();
      config.statusChangeIntervalMs = static_cast<uint32_t>(n);
    } else if (option == "--input-report") {
      InputReport report;
      if (!ParseInputReport(value, &report)) return bad();
      config.inputReports.push_back(report);
    } else if (option == "--input-report-every") {
      if (!ParseNumber(value, 3600000, &n) || n == 0) return bad();
      config.inputReportIntervalMs = static_cast<uint32_t>(n);
    } else if (option == "--nagle") {
      if (value != "on" && value != "off") return bad();
      config.nagle = value == "on";
    } else {
      *error = "unknown option " + option;
      return false;
    }
  }
  // The protocols name the cameras in order, whichever option gave their count.
  for (size_t c = 0; c < ptzProtocols.size() && c < config.cameras.size(); ++c) {
    CameraConfig& camera = config.cameras[c];
    camera.hasPtz = ptzProtocols[c] == "none" ? 0 : 1;
    if (camera.hasPtz) camera.ptzProtocol = ptzProtocols[c];
  }
  return true;
}

}  // namespace sim
