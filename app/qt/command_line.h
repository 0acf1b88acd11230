// The desktop program's command line: quick launches of the live view and of remote playback,
// and screenshots.
#pragma once

#include <QStringList>

#include <optional>

#include "app/core/connect_settings.h"
#include "playback/dialog/rpb_dialog.h"

namespace app {

struct LaunchOptions {
  // Set by --live HOST:PORT [--user NAME]: the live view runs on that recorder at once.
  std::optional<ConnectSettings> live;
  // Set by --playback HOST:PORT [--user NAME]: the playback dialog runs on that recorder at
  // once; with --camera N --day YYYYMMDD --time HH:MM:SS it plays that recording.
  std::optional<ConnectSettings> playback;
  std::optional<playback::RecordingChoice> recording;
  // --remember: the quick launch's server enters the history as the Connect dialog's OK would.
  bool remember = false;
  // --screenshot FILE [--screenshot-delay SECONDS]: after the delay the window in front is
  // saved as a picture and the program ends.
  QString screenshotFile;
  int screenshotDelayMs = 5000;
  QString error;  // set when the command line cannot be used; its text says why
};

// `arguments` without the program name. The password comes from `password` (the caller reads
// TAVIX_PASSWORD), so that it never shows in the process list.
LaunchOptions ParseCommandLine(const QStringList& arguments, const QString& password);

// The usage text.
QString Usage();

}  // namespace app
