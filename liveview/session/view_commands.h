// The image, monitoring and status commands of the live view, as the recorder receives them.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace liveview {

enum class Quality { kHigh, kMid, kLow };
enum class PictureSize : uint16_t { k320x240 = 0, k176x144 = 1 };
enum class Monitoring { kStartAll, kStartCurrent, kStopAll, kStopCurrent };

// Each fills the session's outgoing slot and hands it to the network thread (QueueCommand).
void QueueQuality(live::LiveSession& session, Quality quality);
void QueuePictureSize(live::LiveSession& session, PictureSize size);
// Turns the picture by 90 degrees or back and tells the recorder the new state.
void QueueRotate(live::LiveSession& session);
void QueueMonitoring(live::LiveSession& session, Monitoring what);
// Switches the camera status view: on asks for the status (code 32), which the network thread
// then repeats about once a second; off returns to the pictures.
void ToggleCameraStatusView(live::LiveSession& session);
// Asks for the view with code 14.
void QueueSelectView(live::LiveSession& session, uint32_t view);
// Asks for the camera list (code 5).
void QueueCameraList(live::LiveSession& session);

}  // namespace liveview
