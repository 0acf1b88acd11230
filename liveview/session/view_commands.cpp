// The live view's commands to the recorder.
#include "liveview/session/view_commands.h"

#include "resources/string_ids.h"

namespace liveview {

namespace {

using live::CommandHandOff;

CommandHandOff Queue(live::LiveSession& s, uint32_t code, const uint8_t* payload = nullptr,
                     uint32_t length = 0) {
  s.outgoing.Set(code, payload, length);
  const CommandHandOff result = live::QueueCommand(s);
  if (result == CommandHandOff::kDropped) s.Hooks().ShowMessage(res::kErrUiSendCommand);
  return result;
}

CommandHandOff QueueWords(live::LiveSession& s, uint32_t code, uint32_t a) {
  uint8_t payload[4];
  live::PutU32(payload, a);
  return Queue(s, code, payload, 4);
}

// A local state changed ahead of its command stands when the recorder gets the command, or
// when there is no recorder side to tell (tagged protocol).
bool KeepsLocalState(CommandHandOff result) {
  return live::HandedOver(result) || result == CommandHandOff::kNoNetworkThread;
}

}  // namespace

CommandHandOff QueueQuality(live::LiveSession& s, Quality quality) {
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
  return Queue(s, live::plain::kQuality, payload, 8);
}

CommandHandOff QueuePictureSize(live::LiveSession& s, PictureSize size) {
  uint8_t payload[4] = {};
  live::PutU16(payload, static_cast<uint16_t>(size));
  return Queue(s, live::plain::kPictureSize, payload, 4);
}

CommandHandOff QueueRotate(live::LiveSession& s) {
  // Turned before the command goes, so that the recorder's first turned picture is drawn
  // turned.
  const uint32_t before = s.rotated.load() ? 1 : 0;
  s.rotated = 1 - before;
  const CommandHandOff result = QueueWords(s, live::plain::kRotate, 1 - before);
  if (!KeepsLocalState(result)) s.rotated = before;
  return result;
}

CommandHandOff QueueMonitoring(live::LiveSession& s, Monitoring what) {
  switch (what) {
    case Monitoring::kStartAll:
      return Queue(s, live::plain::kStartAllMonitoring);
    case Monitoring::kStartCurrent:
      return Queue(s, live::plain::kStartCameraMonitoring);
    case Monitoring::kStopAll:
      return Queue(s, live::plain::kStopAllMonitoring);
    case Monitoring::kStopCurrent:
      return Queue(s, live::plain::kStopCameraMonitoring);
  }
  return CommandHandOff::kStopped;
}

CommandHandOff ToggleCameraStatusView(live::LiveSession& s) {
  if (s.cameraStatusView.load() != 0) {
    // Off needs no command: the network thread goes back to the pictures by itself.
    s.cameraStatusView = 0;
    return CommandHandOff::kTaken;
  }
  // On before the request goes, so that the network thread ends the stream for it.
  s.cameraStatusView = 1;
  const CommandHandOff result = Queue(s, live::plain::kCameraStatus);
  if (!KeepsLocalState(result)) s.cameraStatusView = 0;
  return result;
}

CommandHandOff QueueSelectView(live::LiveSession& s, uint32_t view) {
  return QueueWords(s, live::plain::kSelectView, view);
}

CommandHandOff QueueCameraList(live::LiveSession& s) {
  return Queue(s, live::plain::kCameraList);
}

}  // namespace liveview
