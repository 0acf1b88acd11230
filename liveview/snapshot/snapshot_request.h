// Where "Image Snapshot" sends its request, by the way the session receives its pictures.
#pragma once

#include "live/live_session.h"
#include "liveview/snapshot/snapshot_state.h"

namespace liveview {

// In the plain protocol's still-picture mode the network thread saves the next still picture
// as the recorder's JPEG bytes, exactly as received, so the request goes to the session. In
// the stream modes the presentation encodes the next decoded picture, so it goes to
// `pictures`, the presentation's request. User-interface thread.
void RequestSnapshot(live::LiveSession& session, SnapshotState& pictures);

}  // namespace liveview
