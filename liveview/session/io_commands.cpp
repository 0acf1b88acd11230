// The I/O module commands.
#include "liveview/session/io_commands.h"

namespace liveview {

bool ForceOutputCommand(live::LiveSession& /*session*/, uint16_t /*module*/, int /*output*/) {
  // FIXME: hand the command to camera control's ForceOutput once it exists; nothing is sent.
  return false;
}

}  // namespace liveview
