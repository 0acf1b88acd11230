// ForceOutput for both generations.
#include "ptz/dispatch/force_output.h"

#include "live/tagged_control.h"
#include "live/tagged_requests.h"
#include "platform/named_mutex.h"
#include "ptz/dispatch/control_requests.h"

namespace ptz {

namespace {

// Switches one output of an I/O module under the session's camera-control lock. The hello decides
// the path: one module request on the control channel, or two tagged messages on the main
// connection. Both paths check the output number first and return how many messages were answered.
constexpr uint8_t kOutputActionBase = 30;
constexpr uint32_t kPlainOutputs = 16;  // a module's outputs
constexpr uint32_t kTaggedOutputs = 32;
// Added to the output's number counted from 0: output 3 is switched on with 65538 and off with 2.
constexpr uint32_t kOutputOn = 65536;

int ForcePlain(live::LiveSession& session, uint16_t module, uint32_t n) {
  if (session.controlStatus.load() == 0 || module == 0 || n == 0 || n > kPlainOutputs) return 0;
  ControlChannel* channel = ControlChannelOf(session);
  if (!channel) return 0;
  uint8_t status = 0;
  uint16_t scratch = 0;
  // Modules go out counted from 0, while outputs keep counting from 1: module 2, output 5 sends
  // module 1 with action 35.
  if (!channel->ModuleRequest(static_cast<uint8_t>(module - 1),
                              static_cast<uint8_t>(n + kOutputActionBase), &status, &scratch))
    return 0;
  session.controlStatus = status;
  return 1;
}

int ForceTagged(live::LiveSession& session, uint32_t n) {
  if (n == 0 || n > kTaggedOutputs) return 0;
  int answered = 0;
  // On, then off: the recorder pulses the output. A failed first message does not keep the
  // output from being switched off.
  for (uint32_t value : {(n - 1) + kOutputOn, n - 1}) {
    live::TaggedRequest request;
    live::BuildOutputPulseRequest(request, session.sessionId, value);
    uint8_t reply[20];
    if (live::TaggedExchange(session, request, reply, sizeof reply)) ++answered;
  }
  // 0 to 2; 1 means that only one of the two messages was answered.
  return answered;
}

}  // namespace

int ForceOutput(live::LiveSession& session, uint16_t module, uint32_t n) {
  if (!session.ptzLock) return 0;
  platform::NamedMutexLock lock(*session.ptzLock, kPtzLockWaitMs);
  if (!lock.Owned()) return 0;
  return IsPlainSession(session) ? ForcePlain(session, module, n) : ForceTagged(session, n);
}

}  // namespace ptz
