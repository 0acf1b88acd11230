// What the live view tells its user about itself: the window's title, the fields of its status
// bar and the outcome of each command given to the recorder.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "live/command_queue.h"
#include "liveview/session/view_commands.h"

namespace liveview {

// "host:port" as the user gave them: the recorder's name in the title and the key its
// remembered view is kept under.
std::string RecorderName(std::u16string_view host, std::u16string_view port);

// "Tavix — 10.0.0.5:7000 — Camera 2"; without a camera or view (before the camera box is
// filled), "Tavix — 10.0.0.5:7000". Both in UTF-8.
std::string LiveWindowTitle(std::string_view recorder, std::string_view view);

enum class LinkState { kConnecting, kConnected, kClosed };
enum class ControlState { kNone, kCameraGranted, kCameraWithheld, kModuleGranted, kModuleWithheld };

struct LiveStatus {
  LinkState link = LinkState::kConnecting;
  std::optional<double> picturesPerSecond;  // none until it has been measured
  std::optional<Quality> quality;           // none when the recorder took none
  int pictureWidth = 0;                     // the picture shown, 0 before the first
  int pictureHeight = 0;
  ControlState control = ControlState::kNone;  // none without a control channel
};

// The status bar's fields in order: the connection, the pictures per second, the quality, the
// picture's size and the grant of control. A field with nothing to say is left out; a closed
// session says only that.
std::vector<std::string> StatusFields(const LiveStatus& status);

// The text of a quality: the name of its command ("Mid Quality").
uint32_t QualityText(Quality quality);

// The status bar's message after the command `command_id` was handed to the recorder with
// `result`: the recorder's confirmation of a monitoring command, or why a command had no
// effect. 0 when the command's effect shows by itself (a checked button, a new picture) or it
// was none of the recorder's.
uint32_t CommandOutcomeText(uint32_t command_id, live::CommandHandOff result);

// `text` with "%1", "%2", ... replaced by the values in order (UTF-8); a number without a value
// stays as written.
std::string FillIn(std::string_view text, std::initializer_list<std::string_view> values);

}  // namespace liveview
