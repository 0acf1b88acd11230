// tavixctl record: the options, the output file, the stop by time or by Ctrl+C, and the
// progress bar.
#include "cli/live_record.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include "cli/json_text.h"
#include "cli/live_connection.h"
#include "cli/live_record_tap.h"
#include "cli/subcommands.h"
#include "cli/view_options.h"
#include "platform/tick.h"
#include "resources/string_ids.h"

namespace cli {

namespace {

const char kHelp[] =
    "Usage: tavixctl record --host H --port P --duration S -o FILE.mkv|FILE.mp4\n"
    "                       [--camera N | --view 4|9|16] [--size 176x144|320x240]\n"
    "                       [--quality high|mid|low] [--rotate] [--force] [options]\n"
    "\n"
    "Connects, logs in, selects the view as snapshot does and puts its pictures, as the\n"
    "recorder coded them (MPEG-4, not decoded), into FILE: Matroska or MP4 as its name ends\n"
    "in .mkv or .mp4. The file begins with the first key picture and holds S seconds of\n"
    "pictures, time-stamped by the recorder's frame times (plain protocol) or by their\n"
    "arrival (tagged protocol). Ctrl+C ends it early; the file is complete either way. Shows\n"
    "a progress bar when standard error is a terminal, then prints the pictures written.\n"
    "\n"
    "Options:\n"
    "  --duration S        seconds of pictures to record, 1 to 86400 (required)\n"
    "  -o FILE             FILE.mkv or FILE.mp4, in a folder that exists (required); a file\n"
    "                      that exists already is refused (exit code 2); mp4 tells players to\n"
    "                      turn over the pictures that recorders store bottom row first, mkv\n"
    "                      cannot; pictures the recorder blacks parts out of end the file\n"
    "  --force             replace such a file\n";

const char kExitHelp[] =
    "\n"
    "Exit codes: 0 the file holds the pictures asked for, or those up to Ctrl+C; 1 the\n"
    "session failed (the file keeps the pictures up to then), no key picture came within\n"
    "--timeout, or the file could not be written; 2 usage error or a view the recorder does\n"
    "not offer; 7 no picture came for --timeout (the file keeps those before); 3-8 as for\n"
    "every subcommand (tavixctl --help).\n";

// Set by Ctrl+C (and a termination request); the main thread looks at it between messages.
volatile std::sig_atomic_t g_interrupted = 0;

void OnInterrupt(int) {
  g_interrupted = 1;
}

// Ctrl+C ends the recording; a second one ends the program at once, as it would have.
class InterruptHandler {
 public:
  InterruptHandler() {
    g_interrupted = 0;
    struct sigaction action = {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    sigaction(SIGINT, &action, &m_previousInt);
    sigaction(SIGTERM, &action, &m_previousTerm);
  }
  ~InterruptHandler() {
    sigaction(SIGINT, &m_previousInt, nullptr);
    sigaction(SIGTERM, &m_previousTerm, nullptr);
  }
  InterruptHandler(const InterruptHandler&) = delete;
  InterruptHandler& operator=(const InterruptHandler&) = delete;

  bool Interrupted() const { return g_interrupted != 0; }

 private:
  struct sigaction m_previousInt = {};
  struct sigaction m_previousTerm = {};
};

bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

// The container the file's name asks for.
bool FormatOfName(const std::string& path, media::ContainerFormat* format) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".mkv") {
    *format = media::ContainerFormat::kMatroska;
  } else if (extension == ".mp4") {
    *format = media::ContainerFormat::kMp4;
  } else {
    return false;
  }
  return true;
}

// Checks where the file goes before anything is sent. kExitOk, or the exit code with the
// line for standard error in *error.
int CheckOutput(const ViewOptions& view, media::ContainerFormat* format, std::string* error) {
  namespace fs = std::filesystem;
  if (!FormatOfName(view.output, format)) {
    *error = "-o must name a file ending in .mkv or .mp4";
    return kExitUsage;
  }
  std::error_code ignored;
  const fs::path file(view.output);
  if (!view.force && fs::exists(fs::symlink_status(file, ignored))) {
    *error = "the file " + view.output + " exists (--force replaces it)";
    return kExitUsage;
  }
  const fs::path parent = file.parent_path().empty() ? fs::path(".") : file.parent_path();
  if (fs::is_directory(file, ignored) || !fs::is_directory(parent, ignored)) {
    *error = "cannot write " + view.output;
    return kExitFailed;
  }
  return kExitOk;
}

void DrawProgress(int64_t recordedMs, int durationSeconds, uint32_t pictures) {
  constexpr int64_t kWidth = 40;
  const int64_t total = int64_t{durationSeconds} * 1000;
  const int64_t filled = std::clamp<int64_t>(recordedMs * kWidth / total, 0, kWidth);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.append(static_cast<size_t>(kWidth - filled), '.');
  std::fprintf(stderr, "\r[%s] %.1f/%d s  %u pictures", bar.c_str(),
               std::max<int64_t>(recordedMs, 0) / 1000.0, durationSeconds, pictures);
  std::fflush(stderr);
}

// Tears the session down before the tap it calls goes away.
struct SessionEnd {
  LiveConnection& connection;
  ~SessionEnd() { connection.Core().TearDown(); }
};

}  // namespace

int RunRecord(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kHelp, ViewOptionsHelp(), CommonOptionsHelp(), kExitHelp);
    return kExitOk;
  }
  CommonOptions common;
  ViewOptions view;
  std::vector<std::string> rest;
  std::string error;
  if (!ParseCommonOptions(arguments, &common, &rest, &error) ||
      !ParseViewOptions(rest, ViewCommand::kRecord, &view, &error)) {
    std::fprintf(stderr, "tavixctl record: %s\n", error.c_str());
    return kExitUsage;
  }
  media::PictureRecorderSettings settings;
  if (const int code = CheckOutput(view, &settings.format, &error); code != kExitOk) {
    std::fprintf(stderr, "tavixctl record: %s\n", error.c_str());
    return code;
  }
  settings.path = view.output;
  settings.scrambleKey = common.scrambleKey;
  settings.tagMask = common.maskTag;

  InterruptHandler interrupt;
  LiveConnection c(common);
  c.Logic().RequestFirstView(FirstViewOf(view));
  LiveRecordTap tap(c.Core(), settings);
  tap.Install();
  const SessionEnd end{c};

  if (const int code = c.ConnectAndReport(); code != kExitOk) return code;
  if (const int code = CheckFirstView(c, view, &error); code != kExitOk) {
    std::fprintf(stderr, "tavixctl: %s\n", error.c_str());
    return code;
  }

  // Recording begins with the view selected, so that nothing of another view comes first.
  tap.Arm();
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  const uint32_t armed = platform::TickCount();
  uint32_t lastDrawn = armed;
  bool barShown = false;
  const int64_t wantedMs = int64_t{view.duration} * 1000;
  const media::PictureRecorder& recorder = tap.Recorder();
  auto arrived = [&recorder] {
    return recorder.Written() + recorder.Skipped() + recorder.Rejected() + recorder.Dropped();
  };
  uint32_t seen = arrived();
  bool noKeyPicture = false;
  // Every picture is due within a deadline of its own from the one before: a recorder that
  // falls silent part-way ends the recording, with the file complete up to there.
  c.RestartDeadline();
  c.RunUntil(
      [&] {
        tap.DrainRing();
        if (arrived() != seen) {
          seen = arrived();
          c.RestartDeadline();
        }
        if (terminal && platform::TicksSince(lastDrawn) >= 200) {
          lastDrawn = platform::TickCount();
          DrawProgress(tap.Started() ? tap.RecordedMs() : 0, view.duration, recorder.Written());
          barShown = true;
        }
        if (interrupt.Interrupted() || c.TimedOut()) return true;
        if (recorder.Failed() != media::PictureRecorder::Failure::kNone) return true;
        if (!tap.Started()) {
          // A stream must begin with a key picture; one that brings pictures but no key
          // picture in the time a reply may take is not going to be recorded.
          noKeyPicture = platform::TicksSince(armed) >= common.timeoutSeconds * 1000;
          return noKeyPicture;
        }
        return tap.RecordedMs() >= wantedMs;
      },
      0xFFFFFFFFu);
  c.SuspendDeadline();
  tap.DrainRing();
  const bool complete = tap.Stop();
  if (barShown) {
    DrawProgress(tap.Started() ? tap.RecordedMs() : 0, view.duration, recorder.Written());
    std::fprintf(stderr, "\n");
  }

  int code = kExitOk;
  if (c.TimedOut()) {
    const uint32_t written = recorder.Written();
    const std::string what =
        written == 0 ? std::string("the recorder sent no picture")
                     : "the recorder sent no picture after picture " + std::to_string(written);
    std::fprintf(stderr, "tavixctl: %s\n", what.c_str());
    code = ReportTimedOut();
  } else if (c.Core().Closed()) {
    std::fprintf(stderr, "%s\n", c.FailureText().c_str());
    code = c.FailureCode();
  } else if (recorder.Failed() != media::PictureRecorder::Failure::kNone) {
    std::fprintf(stderr, "tavixctl record: %s\n", recorder.FailureText().c_str());
    code = kExitFailed;
  } else if (noKeyPicture || !tap.Started()) {
    std::fprintf(stderr, "tavixctl record: no key picture with the stream's headers came\n");
    code = kExitFailed;
  } else if (!complete) {
    std::fprintf(stderr, "tavixctl record: cannot write %s\n", view.output.c_str());
    code = kExitFailed;
  }
  if (!tap.Started()) return code == kExitOk ? kExitFailed : code;

  const double seconds = static_cast<double>(tap.RecordedMs()) / 1000.0;
  if (common.json) {
    std::printf(
        "{\"file\":%s,\"pictures\":%u,\"seconds\":%.3f,\"rejected\":%u,\"skipped\":%u,"
        "\"dropped\":%u,\"interrupted\":%s}\n",
        JsonString(view.output).c_str(), recorder.Written(), seconds, recorder.Rejected(),
        recorder.Skipped(), recorder.Dropped(), interrupt.Interrupted() ? "true" : "false");
  } else {
    // Pictures that could not be turned upright are said only when there are any.
    const std::string dropped = recorder.Dropped() == 0
                                    ? std::string()
                                    : ", " + std::to_string(recorder.Dropped()) +
                                          " dropped that could not be turned upright";
    std::printf("%s: %u pictures, %.3f s (%u rejected, %u before the first key picture%s)%s\n",
                view.output.c_str(), recorder.Written(), seconds, recorder.Rejected(),
                recorder.Skipped(), dropped.c_str(),
                interrupt.Interrupted() ? ", stopped by Ctrl+C" : "");
  }
  return code;
}

}  // namespace cli
