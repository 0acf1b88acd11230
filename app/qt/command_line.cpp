// The desktop program's command line.
#include "app/qt/command_line.h"

namespace app {

namespace {

// Turns the program's arguments into one LaunchOptions value and supplies the usage text. The loop
// in ParseCommandLine walks the arguments once and hands the values to small parsers, which write
// their output only when the whole text passes. Rules that span several options are checked after
// the loop, so the options may come in any order. The first problem found ends the parsing, with
// its text in the error field.
constexpr int kMaxDelaySeconds = 3600;

// HOST:PORT, split at the last colon; the port as the Connect dialog takes it: 1 to 5 digits.
bool SplitHostPort(const QString& text, ConnectSettings& settings) {
  // Splitting at the last colon lets the host contain colons itself: "::1:8000" gives host "::1"
  // and port "8000".
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  // One test covers both cases: -1 means there is no colon, 0 means the host is empty.
  if (colon <= 0) return false;
  const QString host = text.left(colon);
  const QString port = text.mid(colon + 1);
  if (port.isEmpty() || port.size() > 5) return false;
  // isDigit() also accepts the digits of other scripts, so the second test narrows it to ASCII.
  for (QChar c : port)
    if (!c.isDigit() || c.unicode() > 0x7F) return false;
  settings.host = host.toStdU16String();
  settings.port = port.toStdU16String();
  return true;
}

// Whole decimal digits only, between `low` and `high`.
bool ParseNumber(const QString& text, int low, int high, int* value) {
  // Eight digits are what YYYYMMDD needs, and at most 99999999, which fits an int, so the sum
  // below cannot overflow. Leading zeros count towards the length.
  if (text.isEmpty() || text.size() > 8) return false;
  int n = 0;
  for (QChar c : text) {
    // Signs and spaces are refused too, so "+5" and " 5" both fail.
    if (c.unicode() < '0' || c.unicode() > '9') return false;
    n = n * 10 + (c.unicode() - '0');
  }
  if (n < low || n > high) return false;
  *value = n;
  return true;
}

// YYYYMMDD with a plausible month and day.
bool ParseDay(const QString& text, uint32_t* date) {
  int n = 0;
  if (text.size() != 8 || !ParseNumber(text, 19700101, 29991231, &n)) return false;
  // For 20240315, n / 100 is 202403 and its last two digits give month 3; n % 100 gives day 15.
  const int month = n / 100 % 100;
  const int day = n % 100;
  // The day is held to 31 whatever the month is, so 20240231 passes here.
  if (month < 1 || month > 12 || day < 1 || day > 31) return false;
  *date = static_cast<uint32_t>(n);
  return true;
}

// HH:MM:SS.
bool ParseClock(const QString& text, playback::RecordingChoice* choice) {
  const QStringList parts = text.split(QLatin1Char(':'));
  int h = 0, m = 0, sec = 0;
  // The count is tested first because the later tests index parts. Each part needs two digits:
  // "09:05:00" passes, "9:05:00" does not.
  if (parts.size() != 3 || parts[0].size() != 2 || parts[1].size() != 2 || parts[2].size() != 2 ||
      !ParseNumber(parts[0], 0, 23, &h) || !ParseNumber(parts[1], 0, 59, &m) ||
      !ParseNumber(parts[2], 0, 59, &sec)) {
    return false;
  }
  // The fields are written only once all three parts have passed, so a refused time leaves the
  // choice as it was.
  choice->hour = static_cast<uint16_t>(h);
  choice->minute = static_cast<uint16_t>(m);
  choice->second = static_cast<uint16_t>(sec);
  return true;
}

}  // namespace

// The defaults and ranges in this text are typed by hand. They have to follow the user name and
// limits in ParseCommandLine and the delay preset in LaunchOptions.
QString Usage() {
  return QStringLiteral(
      "usage: tavix [--live HOST:PORT | --playback HOST:PORT [--camera N --day YYYYMMDD\n"
      "             --time HH:MM:SS]] [--user NAME] [--remember]\n"
      "             [--screenshot FILE [--screenshot-delay S]]\n"
      "  --live HOST:PORT      run the live view on that recorder at once (password from\n"
      "                        $TAVIX_PASSWORD)\n"
      "  --playback HOST:PORT  run remote playback on that recorder at once (password from\n"
      "                        $TAVIX_PASSWORD)\n"
      "  --camera N            with --playback: camera 1 to 16 ...\n"
      "  --day YYYYMMDD        ... the day ...\n"
      "  --time HH:MM:SS       ... and the time of the recording to play at once\n"
      "  --user NAME           user name for --live or --playback (default admin)\n"
      "  --remember            keep the recorder in the Connect dialog's history (by default a\n"
      "                        quick launch stores nothing)\n"
      "  --screenshot FILE     save the window in front as a picture after the delay, then end\n"
      "  --screenshot-delay S  seconds before the screenshot (default 5)\n");
}

// A non-empty error has to be looked at before the other fields, because whatever was read ahead
// of the bad option stays set in the result.
LaunchOptions ParseCommandLine(const QStringList& arguments, const QString& password) {
  LaunchOptions options;
  QString user = QStringLiteral("admin");
  bool userGiven = false;
  playback::RecordingChoice choice;
  int recordingParts = 0;  // how many of --camera, --day and --time were given
  // Stores the text and returns a copy of the options, so that each check can fail in a single
  // return statement.
  auto fail = [&options](const QString& error) {
    options.error = error;
    return options;
  };
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& option = arguments[i];
    // An option that lacks its value at the end of the line matches no branch that needs one, and
    // so ends in the "unknown or incomplete" error.
    const bool hasValue = i + 1 < arguments.size();
    if ((option == QLatin1String("--live") || option == QLatin1String("--playback")) && hasValue) {
      ConnectSettings settings;
      if (!SplitHostPort(arguments[++i], settings)) return fail(option + " needs HOST:PORT");
      // The reference still names the option although i has moved on to its value.
      if (option == QLatin1String("--live")) {
        options.live = settings;
      } else {
        options.playback = settings;
      }
    } else if (option == QLatin1String("--user") && hasValue) {
      user = arguments[++i];
      userGiven = true;
    } else if (option == QLatin1String("--remember")) {
      options.remember = true;
    } else if (option == QLatin1String("--camera") && hasValue) {
      int camera = 0;
      if (!ParseNumber(arguments[++i], 1, 16, &camera)) return fail("--camera needs 1 to 16");
      choice.camera = static_cast<uint8_t>(camera);
      ++recordingParts;
    } else if (option == QLatin1String("--day") && hasValue) {
      if (!ParseDay(arguments[++i], &choice.date)) return fail("--day needs YYYYMMDD");
      ++recordingParts;
    } else if (option == QLatin1String("--time") && hasValue) {
      if (!ParseClock(arguments[++i], &choice)) return fail("--time needs HH:MM:SS");
      ++recordingParts;
    } else if (option == QLatin1String("--screenshot") && hasValue) {
      options.screenshotFile = arguments[++i];
    } else if (option == QLatin1String("--screenshot-delay") && hasValue) {
      bool ok = false;
      // toInt() accepts a minus sign, hence the test below zero. With at most 3600 seconds the
      // product in milliseconds is 3600000, well inside an int.
      const int seconds = arguments[++i].toInt(&ok);
      if (!ok || seconds < 0 || seconds > kMaxDelaySeconds) {
        return fail(QStringLiteral("--screenshot-delay needs 0 to 3600 seconds"));
      }
      options.screenshotDelayMs = seconds * 1000;
    } else {
      return fail(QStringLiteral("unknown or incomplete option: ") + option);
    }
  }
  if (options.live && options.playback) return fail("--live and --playback exclude each other");
  const bool quickLaunch = options.live || options.playback;
  // The user name has a default, so its text cannot tell whether --user was typed; the flag can.
  if (userGiven && !quickLaunch) return fail("--user goes with --live or --playback");
  if (options.remember && !quickLaunch) return fail("--remember goes with --live or --playback");
  if (recordingParts > 0) {
    // The recording is filled in only with all three parts present; without any of them it stays
    // empty and --playback stands alone.
    if (!options.playback || recordingParts != 3) {
      return fail("--camera, --day and --time go together, with --playback");
    }
    options.recording = choice;
  }
  // At most one of the two is set by now. The user name is filled in here and not in the loop, so
  // that --user counts whether it stands before or after --live.
  for (std::optional<ConnectSettings>* launch : {&options.live, &options.playback}) {
    if (!*launch) continue;
    (*launch)->confirmed = 1;
    (*launch)->user = user.toStdU16String();
    (*launch)->password = password.toStdU16String();
  }
  return options;
}

}  // namespace app
