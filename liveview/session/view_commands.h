// The image, monitoring and status commands of the live view, as the recorder receives them.
#pragma once

#include <cstdint>

#include "live/command_queue.h"
#include "live/live_session.h"

namespace liveview {

enum class Quality { kHigh, kMid, kLow };
enum class PictureSize : uint16_t { k320x240 = 0, k176x144 = 1 };
enum class Monitoring { kStartAll, kStartCurrent, kStopAll, kStopCurrent };

// Each fills the session's outgoing slot and hands it to the network thread (QueueCommand),
// and returns how that went. A command that could not be placed within the limit is reported
// to the user ("Ui Send Command Error"): it never reached the recorder.
live::CommandHandOff QueueQuality(live::LiveSession& session, Quality quality);
live::CommandHandOff QueuePictureSize(live::LiveSession& session, PictureSize size);
// Turns the picture by 90 degrees or back and tells the recorder the new state. The turn is
// undone when the recorder cannot be told; without a network thread (tagged protocol) it only
// turns the drawing.
live::CommandHandOff QueueRotate(live::LiveSession& session);
live::CommandHandOff QueueMonitoring(live::LiveSession& session, Monitoring what);
// Switches the camera status view: on asks for the status (code 32), which the network thread
// then repeats about once a second; off returns to the pictures. The view stays off when the
// request cannot be handed over.
live::CommandHandOff ToggleCameraStatusView(live::LiveSession& session);
// Asks for the view with code 14.
live::CommandHandOff QueueSelectView(live::LiveSession& session, uint32_t view);
// Asks for the camera list (code 5).
live::CommandHandOff QueueCameraList(live::LiveSession& session);

}  // namespace liveview
