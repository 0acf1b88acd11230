// The live view's commands to the recorder.
#include "liveview/session/view_commands.h"

#include "live/command_queue.h"

namespace liveview {

namespace {

void Queue(live::LiveSession& s, uint32_t code, const uint8_t* payload = nullptr, uint32_t length = 0) {
  s.outgoing.Set(code, payload, length);
  live::QueueCommand(s);
}

void QueueWords(live::LiveSession& s, uint32_t code, uint32_t a) {
  uint8_t payload[4];
  live::PutU32(payload, a);
  Queue(s, code, payload, 4);
}

}  // namespace

void QueueQuality(live::LiveSession& s, Quality quality) {
  uint32_t value = 50, second = 2;
  if (quality == Quality::kHigh) {
    value = 75;
    second = 1;
  } else if (quality == Quality::kLow) {
    value = 30;
  }
  uint8_t payload[8];
  live::PutU32(payload, value);
  live::PutU32(payload + 4, second);
  Queue(s, live::plain::kQuality, payload, 8);
}

void QueuePictureSize(live::LiveSession& s, PictureSize size) {
  uint8_t payload[4] = {};
  live::PutU16(payload, static_cast<uint16_t>(size));
  Queue(s, live::plain::kPictureSize, payload, 4);
}

void QueueRotate(live::LiveSession& s) {
  const uint32_t rotated = 1 - (s.rotated.load() ? 1 : 0);
  s.rotated = rotated;
  QueueWords(s, live::plain::kRotate, rotated);
}

void QueueMonitoring(live::LiveSession& s, Monitoring what) {
  switch (what) {
    case Monitoring::kStartAll: Queue(s, live::plain::kStartAllMonitoring); break;
    case Monitoring::kStartCurrent: Queue(s, live::plain::kStartCameraMonitoring); break;
    case Monitoring::kStopAll: Queue(s, live::plain::kStopAllMonitoring); break;
    case Monitoring::kStopCurrent: Queue(s, live::plain::kStopCameraMonitoring); break;
  }
}

void ToggleCameraStatusView(live::LiveSession& s) {
  if (s.cameraStatusView.load() != 0) {
    s.cameraStatusView = 0;
    return;
  }
  s.cameraStatusView = 1;
  Queue(s, live::plain::kCameraStatus);
}

void QueueSelectView(live::LiveSession& s, uint32_t view) { QueueWords(s, live::plain::kSelectView, view); }

void QueueCameraList(live::LiveSession& s) { Queue(s, live::plain::kCameraList); }

}  // namespace liveview
