// The camera list's way from the network thread to the user interface.
#pragma once

#include <cstddef>
#include <cstdint>

#include "live/live_session.h"

namespace live {

// Network thread: keeps the reply to code 5 (`length` bytes at `reply`) as the latest camera
// list. A reply shorter than the table leaves the rest zero; a longer one is cut to it.
void StoreCameraTable(LiveSession& session, const uint8_t* reply, size_t length);

// User-interface thread, once a camera list request of its own was answered: copies the
// latest list into session.cameraTable, whole, whatever the network thread does meanwhile.
void TakeCameraTable(LiveSession& session);

}  // namespace live
