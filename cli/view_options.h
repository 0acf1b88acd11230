// The view options of tavixctl snapshot, watch and record, and their selection on the
// recorder.
#pragma once

#include <string>
#include <vector>

#include "cli/live_connection.h"

namespace cli {

struct ViewOptions {
  int camera = 0;   // --camera N (1-based); 0 = not given
  int view = 0;     // --view 4|9|16; 0 = not given
  int size = 176;   // --size 176x144 (176) or 320x240 (320)
  int quality = 1;  // --quality high (0), mid (1), low (2)
  bool rotate = false;
  bool still = false;
  std::string output;  // -o FILE
  int frames = 0;      // --frames K
  int duration = 0;    // --duration S
  bool force = false;  // --force: replace the file
};

// The subcommand whose options are parsed: each has a few of its own.
enum class ViewCommand {
  kSnapshot,  // --still, -o FILE.jpg
  kWatch,     // --frames K
  kRecord,    // --duration S, -o FILE.mkv|FILE.mp4, --force
};

// Takes the view options out of `rest` (the arguments ParseCommonOptions left). False with a
// message in `error` on a bad value, an unknown option, or --camera with --view.
bool ParseViewOptions(const std::vector<std::string>& rest, ViewCommand command,
                      ViewOptions* options, std::string* error);

// The view the connected handler selects first (plain) and the camera the tagged login
// selects, for LiveViewLogic::RequestFirstView() before connecting: the recorder gets one
// selection, with its size, quality, rotation and transfer mode, before its first picture.
liveview::FirstView FirstViewOf(const ViewOptions& options);

// After a successful Connect(): kExitOk when the recorder offered what was asked for and it
// has been selected; otherwise kExitUsage with `error`. A plain recorder then got no selection
// at all.
// Tagged sessions are turned here when asked to (the plain ones by the connected handler).
int CheckFirstView(LiveConnection& connection, const ViewOptions& options, std::string* error);

const char* ViewOptionsHelp();

}  // namespace cli
