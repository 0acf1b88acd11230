// Waiting for the connect sequence, choosing the camera, and telling a lost connection from a
// refusal.
#include "playback/export/connect_steps.h"

#include "platform/tick.h"

namespace playback {

RequestFailure ClassifyFailedRequest(const RpbClient& client, uint32_t sentTick,
                                     uint32_t replyTimeoutMs) {
  if (!client.Stopped()) return RequestFailure::kRefused;
  // The client gives a silent recorder up when the reply timeout runs out; any earlier end is
  // the connection's own.
  return platform::TicksSince(sentTick) >= replyTimeoutMs ? RequestFailure::kTimedOut
                                                          : RequestFailure::kDisconnected;
}

CameraConnect AwaitConnect(const RpbClient& client, uint32_t replyTimeoutMs,
                           const std::function<bool()>& cancelled) {
  CameraConnect result;
  const uint32_t start = platform::TickCount();
  // Every step of the sequence waits at most the reply timeout for its reply; the whole is
  // bounded here, with a little room for the step that was waiting.
  const uint32_t limit = replyTimeoutMs + 2000;
  while (client.ConnectState() == kRpbConnecting && platform::TicksSince(start) < limit) {
    if (cancelled && cancelled()) {
      result.outcome = CameraConnectOutcome::kCancelled;
      return result;
    }
    platform::SleepMs(5);
  }
  result.state = client.ConnectState();
  const bool timedOut = platform::TicksSince(start) >= replyTimeoutMs;
  // A step that waits for a reply fails when its wait runs out: after the timeout, a failed
  // Hello, Login or camera query is a silent recorder, not a refusal.
  if (result.state == kRpbConnecting ||
      (timedOut && (result.state == kRpbHelloFailed || result.state == kRpbLoginRefused ||
                    result.state == kRpbCameraQueryFailed))) {
    result.outcome = CameraConnectOutcome::kTimedOut;
    return result;
  }
  if (result.state != kRpbConnected) {
    result.text = ConnectStateMessage(result.state).value_or(RpbText::kConnectFailed);
    return result;
  }
  result.outcome = CameraConnectOutcome::kConnected;
  return result;
}

CameraConnect ChooseCamera(RpbClient& client, int camera, uint32_t replyTimeoutMs) {
  CameraConnect result;
  result.state = client.ConnectState();
  if (camera == 1) {
    result.outcome = CameraConnectOutcome::kConnected;
    result.dates = client.Dates();
    return result;
  }
  const std::vector<RpbCamera> cameras = client.Cameras();
  for (size_t position = 0; position < cameras.size(); ++position) {
    if (cameras[position].number != camera) continue;
    const uint32_t asked = platform::TickCount();
    if (client.SelectCamera(position, &result.dates)) {
      result.outcome = CameraConnectOutcome::kConnected;
      return result;
    }
    result.dates.clear();
    switch (ClassifyFailedRequest(client, asked, replyTimeoutMs)) {
      case RequestFailure::kTimedOut:
        result.outcome = CameraConnectOutcome::kTimedOut;
        break;
      case RequestFailure::kDisconnected:
        result.outcome = CameraConnectOutcome::kDisconnected;
        break;
      case RequestFailure::kRefused:
        result.outcome = CameraConnectOutcome::kFailed;
        result.state = kRpbCameraQueryFailed;
        result.text = RpbText::kOpenDbFailed;
        break;
    }
    return result;
  }
  result.outcome = CameraConnectOutcome::kNoSuchCamera;
  return result;
}

}  // namespace playback
