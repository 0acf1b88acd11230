// Camera commands over the control channel.
#include "ptz/dispatch/control_requests.h"

namespace ptz {

bool IsPlainSession(const live::LiveSession& session) {
  return session.hello.Word(0) == live::kPlainHello;
}

ControlChannel* ControlChannelOf(live::LiveSession& session) {
  std::lock_guard<std::mutex> guard(session.controlLinkLock);
  // The cast gives null both for an empty link and for a link of another type.
  return dynamic_cast<ControlChannel*>(session.controlLink.get());
}

ControlSend SendPtzControl(live::LiveSession& session, uint8_t code) {
  // Read once, so the check against -1 and the byte sent concern the same camera even if the
  // selection changes meanwhile.
  const int32_t camera = session.currentCamera.load();
  if (session.cameraHasPtz.load() == 0 || camera == -1 || session.controlStatus.load() == 0)
    return ControlSend::kNotSent;
  ControlChannel* channel = ControlChannelOf(session);
  if (!channel) return ControlSend::kNotSent;
  uint8_t status = 0;
  uint16_t scratch = 0;
  if (!channel->Command(code, 0, static_cast<uint8_t>(camera), 3, &status, &scratch))
    return ControlSend::kUnanswered;
  // Reached only after an answer; a status of 0 makes later calls return kNotSent until a nonzero
  // one is stored, as PtzWorker's poll can do.
  session.controlStatus = status;
  return ControlSend::kAnswered;
}

}  // namespace ptz
