// The table of tavixctl's subcommands.
#include "cli/subcommands.h"

#include "cli/live_info.h"
#include "cli/live_inputs.h"
#include "cli/live_monitor.h"
#include "cli/live_output.h"
#include "cli/live_pictures.h"
#include "cli/live_ptz.h"
#include "cli/live_record.h"
#include "cli/live_status.h"
#include "cli/playback_list.h"
#include "cli/ptz_check.h"

namespace cli {

namespace {

// Ties each command-line name to its help summary and the function that runs it. Listing and
// lookup both read this one table, so a new row reaches both, and the row order is the listing
// order. The table is constant and lasts as long as the program, so callers may keep the spans and
// pointers they are given.
constexpr Subcommand kSubcommands[] = {
    {"info", "connect and log in like the live view, then print the recorder's facts", RunInfo},
    {"snapshot", "write the first picture after selecting a view as a JPEG file", RunSnapshot},
    {"watch", "decode K pictures of a view and report the picture rate", RunWatch},
    {"record", "put S seconds of a view's pictures into a Matroska or MP4 file", RunRecord},
    {"ptz-check", "load a dome definition as the live view would and print its commands",
     RunPtzCheck},
    {"playback", "list the recordings of a camera, or export one as JPEG files or a video file",
     RunPlayback},
    {"status", "print the recording state of cameras 1-16 (plain protocol)", RunStatus},
    {"monitor", "start or stop the recorder's monitoring of the current or all cameras",
     RunMonitor},
    {"ptz", "move, zoom or focus a dome camera, or send it home or to a preset", RunPtz},
    {"output", "force one output of an I/O module", RunOutput},
    {"inputs", "print the alarm inputs the recorder reports for a while (plain protocol)",
     RunInputs},
};

}  // namespace

std::span<const Subcommand> Subcommands() {
  return kSubcommands;
}

const Subcommand* FindSubcommand(std::string_view name) {
  for (const Subcommand& subcommand : kSubcommands) {
    // The whole name must match, case included: "snap" or "Watch" finds nothing. The pointer
    // refers to the table's own row, so the caller must not free it.
    if (subcommand.m_name == name) return &subcommand;
  }
  return nullptr;
}

}  // namespace cli
