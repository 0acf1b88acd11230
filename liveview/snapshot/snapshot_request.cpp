// RequestSnapshot: the still-picture mode's request or the presentation's.
#include "liveview/snapshot/snapshot_request.h"

namespace liveview {

void RequestSnapshot(live::LiveSession& session, SnapshotState& pictures) {
  if (session.transferMode.load() == live::kStillPictures) {
    session.snapshotRequested.store(1);
  } else {
    pictures.Request();
  }
}

}  // namespace liveview
