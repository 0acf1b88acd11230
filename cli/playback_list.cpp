// tavixctl playback list, the dispatch of the playback subcommand and its connection.
#include "cli/playback_list.h"

#include <cstdio>
#include <cstdlib>

#include "cli/json_text.h"
#include "cli/live_connection.h"
#include "cli/playback_export.h"
#include "cli/subcommands.h"
#include "platform/tick.h"
#include "playback/day_tree.h"
#include "playback/export/connect_steps.h"
#include "playback/time_list.h"
#include "resources/string_table.h"

namespace cli {

namespace {

// Reads the playback options, connects to a recorder's playback service and prints its cameras,
// the recording days of one camera and, if asked, the times of one day. RunPlayback picks list or
// export by the first argument. RunPlaybackList opens a PlaybackConnection, makes its day query
// and only then prints, so a failure leaves standard output empty. Open has to succeed before the
// client is queried or Dates is read; a request that fails later goes through RequestFailed. The
// export uses the same option parsing and the same mapping of connect states to exit codes.
const char kPlaybackHelp[] =
    "Usage: tavixctl playback list [options]\n"
    "       tavixctl playback export --camera N --day YYYYMMDD --time HH:MM:SS -o DIR [options]\n"
    "       tavixctl playback list|export --help\n"
    "\n"
    "Remote playback of a recorder's recordings, as the playback dialog does it.\n"
    "  list    print the cameras, the recording days of a camera and the recording times of\n"
    "          one day\n"
    "  export  decode every picture of one recording into numbered JPEG files\n"
    "\n";

const char kListHelp[] =
    "Usage: tavixctl playback list --host H --port P [--camera N] [--day YYYYMMDD]\n"
    "                              [--recorder-kind dvr|video-server] [options]\n"
    "\n"
    "Connects and logs in like the playback dialog, then prints the cameras the recorder names\n"
    "(number and name), the recording days of camera N (default 1) and, with --day, the\n"
    "recording times of that day as the dialog lists them (hh:mm:ss, \"(Day Light Save)\"\n"
    "from the switch to daylight saving time on).\n"
    "\n";

bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

// Takes digits only, so the signs and leading blanks strtol would accept are refused. At most 10
// digits are let through; where long has 32 bits, strtol stops at its largest value and the range
// check turns that down, as the limits used here are far lower. *value is written only on success.
bool ParseInt(const std::string& text, long low, long high, long* value) {
  if (text.empty() || text.size() > 10) return false;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
  }
  const long v = std::strtol(text.c_str(), nullptr, 10);
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

void PrintFailure(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

std::string TimedOutText() {
  return std::string(res::LoadString(res::kTextTimedOut));
}

// Camera names arrive as 8-bit text widened to UTF-16; the low bytes give it back.
std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(static_cast<char>(c & 0xFF));
  return out;
}

// The days of the tree in its order, as yyyymmdd; dates the tree leaves out are left out.
std::vector<std::string> TreeDays(const std::vector<uint32_t>& dates) {
  std::vector<std::string> days;
  // The tree has the levels year, month and day, and a day's text is put together from the texts
  // along its branch.
  const playback::DayNode root = playback::BuildDayTree(dates);
  for (const playback::DayNode& year : root.children) {
    for (const playback::DayNode& month : year.children) {
      for (const playback::DayNode& day : month.children) {
        days.push_back(year.text + month.text + day.text);
      }
    }
  }
  return days;
}

// Overrides nothing, so the client gets the default behaviour of the hooks. The single object is
// at namespace scope because the client is handed a pointer to it, and it must outlive every
// connection.
class NoHooks final : public playback::RpbClientHooks {};
NoHooks g_noHooks;

}  // namespace

// ParseCommonOptions goes first and leaves what it does not know in others; this loop takes its
// three options from there and passes the remainder on in order. The value of an unknown option is
// passed on as an entry of its own, so "-o" and "out" reach the export's parser side by side.
bool ParsePlaybackOptions(std::span<char* const> arguments, PlaybackOptions* o,
                          std::vector<std::string>* rest, std::string* error) {
  std::vector<std::string> others;
  if (!ParseCommonOptions(arguments, &o->common, &others, error)) return false;
  for (size_t i = 0; i < others.size(); ++i) {
    const std::string& name = others[i];
    const bool hasValue = i + 1 < others.size();
    long number = 0;
    if (name == "--recorder-kind" || name == "--camera" || name == "--day") {
      if (!hasValue) {
        *error = name + " needs a value";
        return false;
      }
      const std::string value = others[++i];
      if (name == "--recorder-kind") {
        if (value == "dvr") {
          o->recorderKind = 0;
        } else if (value == "video-server") {
          o->recorderKind = 1;
        } else {
          *error = "--recorder-kind must be dvr or video-server";
          return false;
        }
      } else if (name == "--camera") {
        if (!ParseInt(value, 1, 16, &number)) {
          *error = "--camera must be a camera number from 1 to 16";
          return false;
        }
        o->camera = static_cast<int>(number);
      } else {
        // For 20240131, characters 4 and 5 give month 1, characters 6 and 7 give day 31. The
        // length is tested first because substr throws when it starts beyond the end of the text.
        // The parts need their own check: 20241301 lies within the number range below but has
        // month 13.
        const long month =
            value.size() == 8 ? std::strtol(value.substr(4, 2).c_str(), nullptr, 10) : 0;
        const long day =
            value.size() == 8 ? std::strtol(value.substr(6, 2).c_str(), nullptr, 10) : 0;
        if (value.size() != 8 || !ParseInt(value, 10000101, 99991231, &number) || month < 1 ||
            month > 12 || day < 1 || day > 31) {
          *error = "--day must be a date YYYYMMDD";
          return false;
        }
        // The smallest accepted date is 10000101, which keeps 0 free for "not given".
        o->day = static_cast<uint32_t>(number);
      }
    } else {
      rest->push_back(name);
    }
  }
  return true;
}

const char* PlaybackOptionsHelp() {
  return "  --camera N          camera number, 1 to 16 (default 1)\n"
         "  --day YYYYMMDD      a recording day of the camera\n"
         "  --recorder-kind K   the Connect dialog's \"MDB Type\": dvr (default) or video-server\n";
}

bool ParseClockTime(const std::string& text, uint16_t* hour, uint16_t* minute, uint16_t* second) {
  long h = 0, m = 0, s = 0;
  // The length test comes first and keeps the indexing and the substr calls within the text. Two
  // digits are needed in each part: "07:05:00" gives 7, 5 and 0, while "7:05:00" is refused. The
  // results are written only after all three parts have passed.
  if (text.size() != 8 || text[2] != ':' || text[5] != ':' ||
      !ParseInt(text.substr(0, 2), 0, 23, &h) || !ParseInt(text.substr(3, 2), 0, 59, &m) ||
      !ParseInt(text.substr(6, 2), 0, 59, &s)) {
    return false;
  }
  *hour = static_cast<uint16_t>(h);
  *minute = static_cast<uint16_t>(m);
  *second = static_cast<uint16_t>(s);
  return true;
}

// Only sets the client up; the connect is started by Open. The client works on m_play, which is
// declared before m_client and so is destroyed after it.
PlaybackConnection::PlaybackConnection(const PlaybackOptions& options)
    : m_options(options), m_timeoutMs(options.common.timeoutSeconds * 1000) {
  playback::RpbLogin login;
  login.host = options.common.host;
  login.port = options.common.port;
  login.user = options.common.user;
  login.password = options.common.password;
  login.recorderKind = options.recorderKind;
  playback::RpbClientOptions clientOptions;
  clientOptions.replyTimeoutMs = m_timeoutMs;
  m_client =
      std::make_unique<playback::RpbClient>(login, m_play, &g_noHooks, nullptr, clientOptions);
}

// Runs for every connection, also when Open failed, so callers can return at any point without
// closing anything themselves. The client is marked as closing before it is disconnected.
PlaybackConnection::~PlaybackConnection() {
  m_client->SetClosing();
  m_client->Disconnect();
}

int PlaybackConnection::Open() {
  if (!m_client->StartConnect()) {
    PrintFailure(std::string(playback::TextOf(playback::RpbText::kNetworkError)));
    return kExitConnectFailed;
  }
  playback::CameraConnect step = playback::AwaitConnect(*m_client, m_timeoutMs, {});
  // The camera is chosen only after a successful connect, and the result replaces step. One switch
  // can therefore deal with the failures of both stages.
  if (step.outcome == playback::CameraConnectOutcome::kConnected) {
    step = playback::ChooseCamera(*m_client, m_options.camera, m_timeoutMs);
  }
  switch (step.outcome) {
    case playback::CameraConnectOutcome::kConnected:
      m_dates = std::move(step.dates);
      return kExitOk;
    case playback::CameraConnectOutcome::kFailed:
      PrintFailure(std::string(playback::TextOf(step.text)));
      return ExitCodeOfConnectState(step.state);
    case playback::CameraConnectOutcome::kTimedOut:
      PrintFailure(TimedOutText());
      return kExitTimedOut;
    case playback::CameraConnectOutcome::kDisconnected:
    case playback::CameraConnectOutcome::kCancelled:
      PrintFailure(std::string(playback::TextOf(playback::RpbText::kDisconnected)));
      return kExitFailed;
    // Leaves the switch for the message below, which names the camera number that was asked for.
    case playback::CameraConnectOutcome::kNoSuchCamera:
      break;
  }
  PrintFailure("tavixctl playback: the recorder offers no camera " +
               std::to_string(m_options.camera));
  return kExitUsage;
}

// Three states have exit codes of their own; every other one, whatever stage it stands for, counts
// as a failed connect.
int ExitCodeOfConnectState(uint32_t state) {
  switch (state) {
    case playback::kRpbVersionTooOld:
      return kExitServerVersion;
    case playback::kRpbLoginRefused:
      return kExitCredentials;
    case playback::kRpbCameraQueryFailed:
      return kExitRecording;
    default:
      return kExitConnectFailed;
  }
}

// startTick must be taken before the request is sent, because the failure is classified from it
// and the timeout. refused and text are used only when the recorder turned the request down; a
// timeout or a lost connection has its own message and code.
int PlaybackConnection::RequestFailed(uint32_t startTick, int refused, const std::string& text) {
  switch (playback::ClassifyFailedRequest(*m_client, startTick, m_timeoutMs)) {
    case playback::RequestFailure::kTimedOut:
      PrintFailure(TimedOutText());
      return kExitTimedOut;
    case playback::RequestFailure::kDisconnected:
      PrintFailure(std::string(playback::TextOf(playback::RpbText::kDisconnected)));
      return kExitFailed;
    case playback::RequestFailure::kRefused:
      break;
  }
  PrintFailure(text);
  return refused;
}

int RunPlaybackList(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s", kListHelp, PlaybackOptionsHelp(), CommonOptionsHelp());
    return kExitOk;
  }
  PlaybackOptions options;
  std::vector<std::string> rest;
  std::string error;
  // The message is assigned inside the condition, and only when parsing succeeded but left
  // something over; the comma operator then makes the condition true. With "--foo 3" left over,
  // the message names --foo.
  if (!ParsePlaybackOptions(arguments, &options, &rest, &error) ||
      (!rest.empty() && (error = "unknown option " + rest.front(), true))) {
    std::fprintf(stderr, "tavixctl playback list: %s\n", error.c_str());
    return kExitUsage;
  }
  PlaybackConnection connection(options);
  // From here on each return destroys connection, which disconnects it.
  if (const int code = connection.Open()) return code;

  std::vector<playback::TimeListItem> times;
  if (options.day != 0) {
    std::vector<int32_t> values;
    const uint32_t asked = platform::TickCount();
    if (!connection.Client().QueryDay(options.day, &values)) {
      return connection.RequestFailed(
          asked, kExitRecording, std::string(playback::TextOf(playback::RpbText::kOpenDbFailed)));
    }
    // The last two digits of the date are the day of the month: 20240131 % 100 is 31.
    times = playback::BuildTimeList(values, static_cast<int>(options.day % 100));
  }
  const std::vector<playback::RpbCamera> cameras = connection.Client().Cameras();
  const std::vector<std::string> days = TreeDays(connection.Dates());

  if (options.common.json) {
    std::string out = "{\"cameras\":[";
    for (size_t i = 0; i < cameras.size(); ++i) {
      out += (i ? ",{\"number\":" : "{\"number\":") + std::to_string(cameras[i].number) +
             ",\"name\":" + JsonString(Narrow(cameras[i].name)) + "}";
    }
    out += "],\"camera\":" + std::to_string(options.camera) + ",\"days\":[";
    // The days are written without quotes, as JSON numbers such as 20240131.
    for (size_t i = 0; i < days.size(); ++i) out += (i ? "," : "") + days[i];
    out += "]";
    // "day" and "times" are present only when a day was asked for, so an empty list of times means
    // a day without entries and not a missing --day.
    if (options.day != 0) {
      out += ",\"day\":" + std::to_string(options.day) + ",\"times\":[";
      for (size_t i = 0; i < times.size(); ++i) out += (i ? "," : "") + JsonString(times[i].text);
      out += "]";
    }
    std::printf("%s}\n", out.c_str());
    return kExitOk;
  }
  std::printf("cameras\n");
  for (const playback::RpbCamera& camera : cameras) {
    std::printf("  %2d %s\n", camera.number, Narrow(camera.name).c_str());
  }
  std::printf("days of camera %d\n", options.camera);
  for (const std::string& day : days) std::printf("  %s\n", day.c_str());
  if (options.day != 0) {
    std::printf("times of %u\n", options.day);
    for (const playback::TimeListItem& item : times) std::printf("  %s\n", item.text.c_str());
  }
  return kExitOk;
}

int RunPlayback(std::span<char* const> arguments) {
  // Without arguments the action is empty and matches nothing, so the usage goes to standard error
  // with the code of a usage error. Asked for with --help, the longer text goes to standard
  // output.
  const std::string action = arguments.empty() ? "" : arguments[0];
  if (action == "list") return RunPlaybackList(arguments.subspan(1));
  if (action == "export") return RunPlaybackExport(arguments.subspan(1));
  if (action == "--help" || action == "-h") {
    std::printf(
        "%sOptions of list and export:\n%s\nOptions of export only:\n%s\nCommon options:\n%s",
        kPlaybackHelp, PlaybackOptionsHelp(), PlaybackExportOptionsHelp(), CommonOptionsHelp());
    return kExitOk;
  }
  std::fprintf(stderr, "%s", kPlaybackHelp);
  return kExitUsage;
}

}  // namespace cli
