// Requests on the tagged main connection after the login: camera selection and the other
// short exchanges the live view and camera control send.
#pragma once

#include <cstdint>

#include "live/live_session.h"

namespace live {

// Sends a built request on the main connection and reads `expected` bytes of its reply into
// `reply` (at least max(expected, 8) bytes). The connection is shared by the user interface
// and the camera-control worker, so one exchange runs at a time. False when it failed.
bool TaggedExchange(LiveSession& session, const struct TaggedRequest& request, uint8_t* reply,
                    uint32_t expected);

// Code 32: the recorder streams the cameras whose bits are set in `mask` (0: none).
bool SelectTaggedCameras(LiveSession& session, uint32_t mask);

// The camera bit of camera box entry `entry`: the entry-th camera present in the recorder's
// camera mask. 0 when there is no such camera.
uint32_t TaggedCameraBitOfEntry(uint32_t camera_mask, int entry);

}  // namespace live
