// View options of snapshot and watch.
#include "cli/view_options.h"

#include <cstdlib>

#include "cli/common_options.h"
#include "cli/exit_codes.h"
#include "cli/subcommands.h"
#include "liveview/session/view_commands.h"

namespace cli {

namespace {

// Turns the view arguments into a ViewOptions, translates that into the first selection for the
// recorder, and checks after connecting that the selection was possible. Parsing comes first, then
// FirstViewOf before the connection is made, then CheckFirstView once it stands. Zero in the
// camera, view, frames and duration fields means "not given", and the later steps rely on that.
bool Number(const std::string& text, int* value) {
  long v = 0;
  // The lower bound of 1 keeps 0 free to mean "not given"; on failure `*value` stays as it was.
  if (!ParseDecimal(text, 1, 1000000, &v)) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

// Reads the arguments left to right, so a repeated option keeps its last value. Fields are written
// as they are parsed, so after a false return `*o` may be partly filled.
bool ParseViewOptions(const std::vector<std::string>& rest, ViewCommand command, ViewOptions* o,
                      std::string* error) {
  const bool snapshot = command == ViewCommand::kSnapshot;
  const bool record = command == ViewCommand::kRecord;
  for (size_t i = 0; i < rest.size(); ++i) {
    const std::string& name = rest[i];
    // Takes the next argument as the current option's value, whatever it looks like, and advances
    // `i` so the loop does not read it again as an option. Callers that check the value replace
    // its message with their own; -o keeps it.
    auto value = [&](std::string* out) {
      if (i + 1 >= rest.size()) {
        *error = name + " needs a value";
        return false;
      }
      *out = rest[++i];
      return true;
    };
    std::string text;
    if (name == "--camera") {
      // The limit of 32 matches the bits of the tagged camera mask and keeps the shift by camera -
      // 1 in CheckFirstView within 0 to 31.
      if (!value(&text) || !Number(text, &o->camera) || o->camera > 32) {
        *error = "--camera must be a camera number from 1";
        return false;
      }
    } else if (name == "--view") {
      if (!value(&text) || (text != "4" && text != "9" && text != "16")) {
        *error = "--view must be 4, 9 or 16";
        return false;
      }
      o->view = std::atoi(text.c_str());
    } else if (name == "--size") {
      if (!value(&text) || (text != "176x144" && text != "320x240")) {
        *error = "--size must be 176x144 or 320x240";
        return false;
      }
      o->size = text == "176x144" ? 176 : 320;
    } else if (name == "--quality") {
      if (!value(&text) || (text != "high" && text != "mid" && text != "low")) {
        *error = "--quality must be high, mid or low";
        return false;
      }
      o->quality = text == "high" ? 0 : text == "mid" ? 1 : 2;
    } else if (name == "--rotate") {
      o->rotate = true;
    } else if (snapshot && name == "--still") {
      // An option that belongs to another subcommand fails its condition here and ends as an
      // unknown option.
      o->still = true;
    } else if ((snapshot || record) && name == "-o") {
      if (!value(&o->output)) return false;
    } else if (command == ViewCommand::kWatch && name == "--frames") {
      if (!value(&text) || !Number(text, &o->frames)) {
        *error = "--frames must be a number of pictures";
        return false;
      }
    } else if (record && name == "--duration") {
      if (!value(&text) || !Number(text, &o->duration) || o->duration > 86400) {
        *error = "--duration must be a number of seconds from 1 to 86400";
        return false;
      }
    } else if (record && name == "--force") {
      o->force = true;
    } else {
      *error = "unknown option " + name;
      return false;
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (o->camera && o->view) {
    *error = "--camera and --view cannot be used together";
    return false;
  }
  if (snapshot && o->output.empty()) {
    *error = "-o FILE.jpg is required";
    return false;
  }
  if (command == ViewCommand::kWatch && o->frames == 0) {
    *error = "--frames K is required";
    return false;
  }
  if (record && (o->duration == 0 || o->output.empty())) {
    *error = "--duration S and -o FILE.mkv|FILE.mp4 are required";
    return false;
  }
  return true;
}

// Camera and view are copied with 0 still meaning "not given"; parsing has made sure that at most
// one of them is set.
liveview::FirstView FirstViewOf(const ViewOptions& o) {
  liveview::FirstView first;
  first.camera = o.camera;
  first.splitCells = o.view;
  first.size = o.size == 320 ? liveview::PictureSize::k320x240 : liveview::PictureSize::k176x144;
  first.quality = o.quality == 0   ? liveview::Quality::kHigh
                  : o.quality == 2 ? liveview::Quality::kLow
                                   : liveview::Quality::kMid;
  first.rotate = o.rotate;
  first.transferMode = o.still ? live::kStillPictures : live::kContinuousStream;
  return first;
}

namespace {

std::string NotOffered(const ViewOptions& o) {
  // A view is named before a camera; with neither given, the recorder had nothing to select by
  // default.
  if (o.view) return "the recorder does not offer \"" + std::to_string(o.view) + " Channel\"";
  if (o.camera) return "camera " + std::to_string(o.camera) + " is not offered by this recorder";
  return "the recorder offers no camera";
}

}  // namespace

int CheckFirstView(LiveConnection& c, const ViewOptions& o, std::string* error) {
  if (!c.Tagged()) {
    // Connect() has checked that the recorder answered the camera list and the selection.
    if (!c.Logic().FirstViewRefused()) return kExitOk;
    *error = NotOffered(o);
    return kExitUsage;
  }
  // The tagged recorder has no split views, and its login has selected the camera asked for
  // when it has that camera.
  live::LiveSession& s = c.Session();
  // Camera 3 is bit 2: mask 0x5 shifted right by 2 gives 1, so it is offered, while camera 2 gives
  // 0. Without a camera number, one set bit anywhere is enough; a split view is refused whatever
  // the mask.
  const bool offered =
      o.view == 0 && (o.camera == 0 ? s.cameraMask != 0 : ((s.cameraMask >> (o.camera - 1)) & 1));
  if (!offered) {
    *error = NotOffered(o);
    return kExitUsage;
  }
  // Queued only after the check, so a refused request leaves the session unturned.
  if (o.rotate) liveview::QueueRotate(s);
  return kExitOk;
}

const char* ViewOptionsHelp() {
  return "  --camera N          camera number N: plain camera slot N, tagged camera bit N - 1;\n"
         "                      exit code 2 when the recorder has no such camera (default: its\n"
         "                      first camera); not with --view\n"
         "  --view 4|9|16       a split view; exit code 2 when the recorder does not offer it\n"
         "  --size 176x144|320x240   picture size (plain protocol; default 176x144)\n"
         "  --quality high|mid|low   picture quality (plain protocol; default mid)\n"
         "  --rotate            pictures turned by 90 degrees\n";
}

}  // namespace cli
