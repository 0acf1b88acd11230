// Recorder bytes into the plain session's exchanges: the stream, the command reply, the still
// picture and the input status. The first input byte picks the exchange.
#include <cstddef>
#include <cstdint>

#include "fuzz/live/fuzz_socket.h"
#include "live/live_session.h"
#include "live/requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  const uint8_t which = data[0] % 4;
  fuzzing::RecorderBytes bytes(data + 1, size - 1);

  live::LiveSession s;
  s.buffer = std::make_unique<live::MessageBuffer>();
  s.buffer->socket = bytes.Client();
  s.sessionLock = platform::NamedMutex::Create("ClientMutex");
  s.currentCamera = 0;
  s.cameraCount = 4;
  s.selectedEntry = static_cast<int>(size % 7);
  // Nothing consumes the ring here; a full ring must end the exchange instead of waiting.
  s.closing = 1;
  s.modules[0].inputCount = 16;

  switch (which) {
    case 0:
      live::RunStream(s);
      break;
    case 1:
      s.pending.Set(live::plain::kSelectView);
      s.commandPending = 1;
      live::SendQueuedCommand(s);
      break;
    case 2:
      s.snapshotRequested = 1;
      live::FetchStillPicture(s);
      break;
    default:
      live::PollInputStatus(s, 0);
      break;
  }
  s.buffer->socket.Close();
  return 0;
}
