// tavixctl playback export: the options, the progress bar and the texts of an export of one
// recording as numbered JPEG files or into one Matroska or MP4 file.
#include "cli/playback_export.h"

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/json_text.h"
#include "cli/playback_list.h"
#include "cli/subcommands.h"
#include "playback/export/recording_export.h"

namespace cli {

namespace {

// Turns the command line of an export into settings, runs the export and reports how it ended.
// RunPlaybackExport has ParseExportOptions fill an ExportOptions, SettingsOf translate it for
// RecordingExport, and Run do the work. The outcome in the result then decides everything else: a
// failure goes through FailureLine to standard error and through ExitCodeOf to the exit code, a
// success prints its counts and times to standard output. The progress bar shares standard error
// with the failure line, so its line has to be ended first.
const char kExportHelp[] =
    "Usage: tavixctl playback export --host H --port P --camera N --day YYYYMMDD --time HH:MM:SS\n"
    "                                -o DIR|FILE [--format jpeg|mkv|mp4] [--seek-to HH:MM:SS]\n"
    "                                [--recorder-kind dvr|video-server] [options]\n"
    "\n"
    "Finds and opens the recording that holds the time, reads its pictures in batches of at\n"
    "most 10 as the player does, decodes each and writes DIR/000000.jpg, DIR/000001.jpg, ...\n"
    "(quality 100, the picture as the player shows it: field recordings with their lines\n"
    "doubled). With --format mkv or mp4 the recorder's MPEG-4 pictures go, as they are coded,\n"
    "into the Matroska or MP4 file FILE, time-stamped from the recording's start and end.\n"
    "Closes the file at the end as Stop does. Prints the pictures written and the recording's\n"
    "start and end time; shows a progress bar when standard error is a terminal.\n"
    "\n";

// Looked for before any parsing, so help is printed even when the required options are missing.
bool WantsHelp(std::span<char* const> arguments) {
  for (char* const a : arguments) {
    if (std::string(a) == "--help") return true;
  }
  return false;
}

struct ExportOptions {
  PlaybackOptions playback;
  playback::ExportFormat format = playback::ExportFormat::kJpeg;
  std::string folder;  // -o: the folder, or the file of a container format
  bool force = false;  // --force: write into a folder that holds files already
  uint16_t hour = 0, minute = 0, second = 0;
  // A flag of its own, because 00:00:00 is a valid time to move to and cannot mean "not given".
  bool seek = false;
  uint16_t seekHour = 0, seekMinute = 0, seekSecond = 0;
};

// Matches the words exactly, in lower case. An unknown word leaves *format as it was.
bool ParseContainerFormat(const std::string& text, playback::ExportFormat* format) {
  if (text == "jpeg") {
    *format = playback::ExportFormat::kJpeg;
  } else if (text == "mkv") {
    *format = playback::ExportFormat::kMatroska;
  } else if (text == "mp4") {
    *format = playback::ExportFormat::kMp4;
  } else {
    return false;
  }
  return true;
}

// Works in two passes: ParsePlaybackOptions takes the common and shared options and leaves the
// others in rest, which the loop below reads. A repeated option replaces its earlier value. When
// it returns false, error holds the message and *o may be partly filled, so the caller must not
// use it.
bool ParseExportOptions(std::span<char* const> arguments, ExportOptions* o, std::string* error) {
  std::vector<std::string> rest;
  if (!ParsePlaybackOptions(arguments, &o->playback, &rest, error)) return false;
  bool haveTime = false, haveCamera = false;
  // The parsed camera number cannot tell whether the option was given, as it defaults to 1. The
  // raw arguments are searched instead, since ParsePlaybackOptions has already taken --camera out
  // of rest.
  for (char* const a : arguments) {
    if (std::string(a) == "--camera") haveCamera = true;
  }
  for (size_t i = 0; i < rest.size(); ++i) {
    // Bound before the ++i below, so name goes on meaning the option after i has moved to its
    // value.
    const std::string& name = rest[i];
    if (name == "--force") {
      o->force = true;
      continue;
    }
    // Unknown names are turned down before a value is looked for, so an unknown last argument is
    // reported as unknown and not as lacking a value.
    if (name != "-o" && name != "--time" && name != "--seek-to" && name != "--format") {
      *error = "unknown option " + name;
      return false;
    }
    // With rest holding "--force" and "-o", i is 1 at "-o" and 1 + 1 reaches the size 2, so there
    // is no value to read.
    if (i + 1 >= rest.size()) {
      *error = name + " needs a value";
      return false;
    }
    const std::string value = rest[++i];
    if (name == "-o") {
      o->folder = value;
    } else if (name == "--format") {
      if (!ParseContainerFormat(value, &o->format)) {
        *error = "--format must be jpeg, mkv or mp4";
        return false;
      }
    } else if (name == "--time") {
      if (!ParseClockTime(value, &o->hour, &o->minute, &o->second)) {
        *error = "--time must be a time HH:MM:SS";
        return false;
      }
      haveTime = true;
    } else {
      if (!ParseClockTime(value, &o->seekHour, &o->seekMinute, &o->seekSecond)) {
        *error = "--seek-to must be a time HH:MM:SS";
        return false;
      }
      o->seek = true;
    }
  }
  // ParsePlaybackOptions accepts no day below 10000101, so 0 can only mean that --day is missing.
  // An empty -o value counts as missing too.
  if (!haveCamera || o->playback.day == 0 || !haveTime || o->folder.empty()) {
    *error = "--camera, --day, --time and -o are required";
    return false;
  }
  return true;
}

void DrawProgress(uint32_t done, uint32_t total) {
  constexpr uint32_t kWidth = 40;
  // 30 of 120 pictures give 30 * 40 / 120 = 10 filled places. The product is made in 64 bits
  // because 32 would overflow from about 107 million pictures on. A total of 0 shows a full bar
  // instead of dividing by zero. done must not exceed total, as the subtraction for the dots below
  // is unsigned.
  const uint32_t filled = total ? static_cast<uint32_t>(uint64_t{done} * kWidth / total) : kWidth;
  std::string bar(filled, '#');
  bar.append(kWidth - filled, '.');
  // The carriage return goes back to the start of the line, so each call draws over the previous
  // bar. No newline is written here; the caller adds one after the export.
  std::fprintf(stderr, "\r[%s] %u/%u", bar.c_str(), done, total);
  std::fflush(stderr);
}

// The login and the export's settings from the options.
playback::RecordingExportSettings SettingsOf(const ExportOptions& o) {
  const CommonOptions& common = o.playback.common;
  playback::RecordingExportSettings settings;
  settings.login.host = common.host;
  settings.login.port = common.port;
  settings.login.user = common.user;
  settings.login.password = common.password;
  settings.login.recorderKind = o.playback.recorderKind;
  // The option is in seconds, the client counts in milliseconds: 30 becomes 30000. The same limit
  // serves for a single reply and for inactivity of the whole export.
  settings.client.replyTimeoutMs = common.timeoutSeconds * 1000;
  settings.inactivityTimeoutMs = settings.client.replyTimeoutMs;
  settings.camera = o.playback.camera;
  settings.date = o.playback.day;
  settings.time = {o.hour, o.minute, o.second};
  // Left unset without --seek-to, which is how the export tells "from the start" from a move to
  // midnight.
  if (o.seek) settings.seekTo = playback::ClockTime{o.seekHour, o.seekMinute, o.seekSecond};
  settings.format = o.format;
  // -o is one option with two meanings: the folder of the JPEG files or the one container file.
  // Only the member that fits the format is filled.
  if (o.format == playback::ExportFormat::kJpeg) {
    settings.folder = o.folder;
  } else {
    settings.file = o.folder;
  }
  settings.force = o.force;
  settings.scrambleKey = common.scrambleKey;
  settings.maskTag = common.maskTag;
  return settings;
}

int ExitCodeOf(const playback::RecordingExportResult& result) {
  using playback::ExportOutcome;
  // There is no default label, so a compiler can warn when a new outcome is left out. The return
  // after the switch covers values outside the enumeration.
  switch (result.outcome) {
    case ExportOutcome::kOk:
      return kExitOk;
    // These three can be cured by other arguments (another target, --force, another camera), so
    // they share the code of a usage error. PlaybackConnection::Open gives the same code for a
    // missing camera.
    case ExportOutcome::kFolderNotEmpty:
    case ExportOutcome::kFileExists:
    case ExportOutcome::kNoSuchCamera:
      return kExitUsage;
    case ExportOutcome::kConnectFailed:
      // A socket that cannot even start connecting leaves the state at "connecting".
      return ExitCodeOfConnectState(result.connectState);
    case ExportOutcome::kNotFound:
    case ExportOutcome::kCannotOpen:
      return kExitRecording;
    case ExportOutcome::kTimedOut:
      return kExitTimedOut;
    case ExportOutcome::kCannotMakeFolder:
    case ExportOutcome::kSeekUnanswered:
    case ExportOutcome::kDisconnected:
    case ExportOutcome::kPictureNotShown:
    case ExportOutcome::kWriteFailed:
    case ExportOutcome::kNotClosed:
    case ExportOutcome::kNothingDecodable:
    case ExportOutcome::kNotContainable:
    case ExportOutcome::kCancelled:
      return kExitFailed;
  }
  return kExitFailed;
}

// The line of standard error a failed export ends with: the recorder's own messages as they
// stand, tavixctl's with the name of the command that says them.
std::string FailureLine(const playback::RecordingExportResult& result) {
  using playback::ExportOutcome;
  switch (result.outcome) {
    case ExportOutcome::kConnectFailed:
    case ExportOutcome::kTimedOut:
    case ExportOutcome::kDisconnected:
      return result.message;
    case ExportOutcome::kNoSuchCamera:
      return "tavixctl playback: " + result.message;
    case ExportOutcome::kFolderNotEmpty:
      return "tavixctl playback export: " + result.message + " (--force writes into it)";
    case ExportOutcome::kFileExists:
      return "tavixctl playback export: " + result.message + " (--force replaces it)";
    default:
      return "tavixctl playback export: " + result.message;
  }
}

}  // namespace

// Outside the unnamed namespace because the general help of RunPlayback prints it as well.
const char* PlaybackExportOptionsHelp() {
  return "  --time HH:MM:SS     a time of the recording to export (required)\n"
         "  -o DIR              the folder for the JPEG files, made when missing (required);\n"
         "                      a folder that holds files already is refused (exit code 2)\n"
         "  -o FILE             with --format mkv or mp4: the file, in a folder that exists;\n"
         "                      a file that exists already is refused (exit code 2)\n"
         "  --format jpeg|mkv|mp4   numbered JPEG files (the default), or the recorder's\n"
         "                      pictures without decoding them into a Matroska or MP4 file;\n"
         "                      mp4 tells players to turn over the pictures that recorders\n"
         "                      store bottom row first, mkv cannot; pictures the recorder\n"
         "                      blacks parts out of end the file (only decoding can show them)\n"
         "  --force             write into such a folder all the same (files of an earlier\n"
         "                      export that this one does not replace stay as they were), or\n"
         "                      replace the file\n"
         "  --seek-to HH:MM:SS  first move to that time of the day, as the position slider\n"
         "                      does, and export from the picture the recorder resumes at\n";
}

int RunPlaybackExport(std::span<char* const> arguments) {
  if (WantsHelp(arguments)) {
    std::printf("%s%s%s%s", kExportHelp, PlaybackOptionsHelp(), PlaybackExportOptionsHelp(),
                CommonOptionsHelp());
    return kExitOk;
  }
  ExportOptions options;
  std::string error;
  if (!ParseExportOptions(arguments, &options, &error)) {
    std::fprintf(stderr, "tavixctl playback export: %s\n", error.c_str());
    return kExitUsage;
  }
  // When standard error goes to a file or pipe, progress stays an empty function and no bar is
  // drawn.
  const bool terminal = ::isatty(STDERR_FILENO) == 1;
  bool barShown = false;
  playback::ExportProgress progress;
  if (terminal) {
    // barShown is captured by reference and set by the first report. It is declared before
    // exporting, so it is still alive whenever Run calls back.
    progress = [&barShown](uint32_t done, uint32_t total) {
      DrawProgress(done, total);
      barShown = true;
    };
  }
  playback::RecordingExport exporting(SettingsOf(options), progress);
  const playback::RecordingExportResult result = exporting.Run();
  // Ends the line the bar stands on, so that a failure message does not run on behind it. Without
  // a single report there is no line to end.
  if (barShown) std::fprintf(stderr, "\n");
  if (result.outcome != playback::ExportOutcome::kOk) {
    std::fprintf(stderr, "%s\n", FailureLine(result).c_str());
    return ExitCodeOf(result);
  }
  const bool jpeg = options.format == playback::ExportFormat::kJpeg;
  if (options.playback.common.json) {
    // JsonString supplies the quotes, which is why the format has bare %s for the values. The
    // temporary strings behind c_str() live until the printf call is over.
    std::printf(
        "{\"pictures\":%u,\"first\":%u,\"rejected\":%u,\"dropped\":%u,\"start\":%s,"
        "\"end\":%s,\"%s\":%s}\n",
        result.pictures, result.first, result.rejected, result.dropped,
        JsonString(result.start).c_str(), JsonString(result.end).c_str(), jpeg ? "folder" : "file",
        JsonString(options.folder).c_str());
  } else {
    std::printf("pictures %u (from picture %u, %u not decoded)\nstart %s\nend %s\n",
                result.pictures, result.first, result.rejected, result.start.c_str(),
                result.end.c_str());
    // The text form mentions dropped pictures only when there are some; the JSON form always has
    // the count.
    if (result.dropped > 0) {
      std::printf("dropped %u that could not be turned upright\n", result.dropped);
    }
  }
  return kExitOk;
}

}  // namespace cli
