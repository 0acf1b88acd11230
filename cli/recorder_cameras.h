// The cameras a connected live view offers, numbered as the programs' --camera options count
// them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "live/live_session.h"
#include "liveview/session/camera_box.h"

namespace cli {

struct RecorderCamera {
  int entry = 0;       // the camera box entry, from 1
  std::string name;    // as the recorder names it
  uint32_t where = 0;  // plain: the camera table slot; tagged: the camera bit
  int number = 0;      // what --camera calls it: slot + 1, or the bit's number + 1
};

// The cameras of the camera box of a connected session (split views left out), in box order.
// The user-interface thread's, as the box is.
std::vector<RecorderCamera> CamerasOf(const live::LiveSession& session,
                                      const liveview::CameraBox& box, bool tagged);

}  // namespace cli
