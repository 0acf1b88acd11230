// The desktop program's command line.
#include "app/qt/command_line.h"

namespace app {

namespace {

// Turns the program's arguments into LaunchOptions and supplies the usage text. ParseCommandLine
// walks the list once, stops at the first error, and fills in the user name and password only
// after the loop, so --user may stand before or after --live. On an error the other options may
// already be partly filled, so a caller has to look at the error text first.
constexpr int kMaxDelaySeconds = 3600;

// HOST:PORT, split at the last colon; the port as the Connect dialog takes it: 1 to 5 digits.
bool SplitHostPort(const QString& text, ConnectSettings& settings) {
  const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
  // Rejects both a missing colon (-1) and an empty host (0).
  if (colon <= 0) return false;
  const QString host = text.left(colon);
  const QString port = text.mid(colon + 1);
  if (port.isEmpty() || port.size() > 5) return false;
  // isDigit also accepts digits of other scripts, hence the additional ASCII bound. The settings
  // are written only after every check has passed.
  for (QChar c : port)
    if (!c.isDigit() || c.unicode() > 0x7F) return false;
  settings.host = host.toStdU16String();
  settings.port = port.toStdU16String();
  return true;
}

}  // namespace

// The defaults named here repeat "admin" in ParseCommandLine and the 5000 ms in LaunchOptions;
// change them together.
QString Usage() {
  return QStringLiteral(
      "usage: tavix [--live HOST:PORT [--user NAME]] [--screenshot FILE [--screenshot-delay S]]\n"
      "  --live HOST:PORT      run the live view on that recorder at once (password from\n"
      "                        $TAVIX_PASSWORD)\n"
      "  --user NAME           user name for --live (default admin)\n"
      "  --screenshot FILE     save the window in front as a picture after the delay, then end\n"
      "  --screenshot-delay S  seconds before the screenshot (default 5)\n");
}

LaunchOptions ParseCommandLine(const QStringList& arguments, const QString& password) {
  LaunchOptions options;
  QString user = QStringLiteral("admin");
  bool userGiven = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& option = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (option == QLatin1String("--live") && hasValue) {
      ConnectSettings settings;
      if (!SplitHostPort(arguments[++i], settings)) {
        options.error = QStringLiteral("--live needs HOST:PORT");
        return options;
      }
      options.live = settings;
    } else if (option == QLatin1String("--user") && hasValue) {
      user = arguments[++i];
      userGiven = true;
    } else if (option == QLatin1String("--screenshot") && hasValue) {
      options.screenshotFile = arguments[++i];
    } else if (option == QLatin1String("--screenshot-delay") && hasValue) {
      bool ok = false;
      const int seconds = arguments[++i].toInt(&ok);
      if (!ok || seconds < 0 || seconds > kMaxDelaySeconds) {
        // The text spells out kMaxDelaySeconds and has to follow it.
        options.error = QStringLiteral("--screenshot-delay needs 0 to 3600 seconds");
        return options;
      }
      options.screenshotDelayMs = seconds * 1000;
    } else {
      options.error = QStringLiteral("unknown or incomplete option: ") + option;
      return options;
    }
  }
  // The name has a default, so only the flag can tell that --user was given.
  if (userGiven && !options.live) {
    options.error = QStringLiteral("--user goes with --live");
    return options;
  }
  if (options.live) {
    // Marks the settings as the dialog's OK would, since no dialog runs here.
    options.live->confirmed = 1;
    options.live->user = user.toStdU16String();
    options.live->password = password.toStdU16String();
  }
  return options;
}

}  // namespace app
