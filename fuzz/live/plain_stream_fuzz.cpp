// Recorder bytes into the plain session's exchanges: the stream, every command whose reply the
// session acts on, the still picture, receive-only mode and the input status.
//
// Input: byte 0 picks the exchange (value % 5: 0 stream, 1 command, 2 still picture, 3 input
// status, 4 receive-only); for a command, value / 5 picks its code from kCommands and
// value / 55 the picture size asked for. The rest is what the recorder sends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/live/fuzz_socket.h"
#include "live/live_session.h"
#include "live/requests.h"

namespace {

// The commands the user interface queues; the session acts on the replies of 5, 14, 26, 27
// and 32 and only checks the others for 255. Index 0 is the view selection, which older seeds
// of this target used for every command.
constexpr uint32_t kCommands[] = {
    live::plain::kSelectView,         live::plain::kCameraList,
    live::plain::kPictureSize,        live::plain::kRotate,
    live::plain::kCameraStatus,       live::plain::kQuality,
    live::plain::kStartAllMonitoring, live::plain::kStartCameraMonitoring,
    live::plain::kStopAllMonitoring,  live::plain::kStopCameraMonitoring,
    live::plain::kReceiveOnly,
};
constexpr size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

// Touches what the session hands over, so that a bad length shows as an overread, and checks
// that picture sizes stay those the recorder can be asked for.
class CheckingHooks : public live::SessionHooks {
 public:
  bool RecreatePicture(int width, int height) override {
    const bool known = (width == 176 && height == 144) || (width == 144 && height == 176) ||
                       (width == 320 && height == 240) || (width == 240 && height == 320) ||
                       (width == 160 && height == 120) || (width == 120 && height == 160);
    if (!known) std::abort();
    return true;
  }
  void StillPicture(const uint8_t* jpeg, size_t length, bool) override {
    if (length == 0 || length > live::kStillPictureCapacity) std::abort();
    for (size_t i = 0; i < length; ++i) m_sum += jpeg[i];
  }
  void IoInputTriggered(const std::string& date, const std::string& time,
                        const std::string& message) override {
    if (date.size() > 31 || time.size() > 31 || message.size() > 12 + 17) std::abort();
    m_sum += static_cast<unsigned>(message.size());
  }

 private:
  unsigned m_sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t which = data[0] % 5;
  fuzzing::RecorderBytes bytes(data + 1, size - 1);

  live::LiveSession s;
  CheckingHooks hooks;
  s.hooks = &hooks;
  s.buffer = std::make_unique<live::MessageBuffer>();
  s.buffer->socket = bytes.Client();
  s.sessionLock = platform::NamedMutex::Create("ClientMutex");
  s.currentCamera = 0;
  s.cameraCount = 4;
  s.selectedEntry = static_cast<int>(size % 7);
  s.rotated = (size / 7) % 2;
  // Nothing consumes the ring here; a full ring must end the exchange instead of waiting.
  s.closing = 1;
  s.modules[0].inputCount = 16;
  std::memcpy(s.modules[0].inputNames[3], "Door", 4);

  switch (which) {
    case 0:
      live::RunStream(s);
      break;
    case 1: {
      const uint32_t code = kCommands[(data[0] / 5) % kCommandCount];
      uint8_t payload[2] = {static_cast<uint8_t>((data[0] / 55) % 4), 0};
      s.pending.Set(code, payload, code == live::plain::kPictureSize ? sizeof payload : 0);
      s.commandPending = 1;
      live::SendQueuedCommand(s);
      break;
    }
    case 2:
      s.snapshotRequested = 1;
      live::FetchStillPicture(s);
      break;
    case 3:
      live::PollInputStatus(s, 0);
      break;
    default:
      live::RunReceiveOnly(s);
      break;
  }
  // Every frame the ring published fits its slot.
  live::StreamRing& ring = s.buffer->ring;
  for (uint32_t slot = ring.NextToRead(); slot != ring.WriteCount(); ++slot) {
    if (ring.Info(slot).frameSize >= live::StreamRing::kSlotSize) std::abort();
  }
  if (s.selectedSubPicture.load() > 15) std::abort();
  s.buffer->socket.Close();
  return 0;
}
