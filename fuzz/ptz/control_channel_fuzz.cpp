// Recorder bytes into the control channel: the handshake (server version, channel id, the
// ready text), the login reply, then camera and I/O module control replies until one fails.
//
// Input: byte 0 picks the order of the control requests after the login; the rest is what the
// recorder sends on the first connection. The second connection only carries the client's
// channel id, so the recorder sends nothing on it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fuzz/live/fuzz_socket.h"
#include "ptz/control_channel.h"

namespace {

// More exchanges than a camera-control cycle makes between two user actions.
constexpr int kMaxExchanges = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzing::RecorderBytes first(data + 1, size - 1);
  fuzzing::RecorderBytes second(nullptr, 0);
  ptz::ControlChannel channel(first.Client(), second.Client());
  const int ready = channel.Connect();
  if (ready < -1 || ready > 1) std::abort();
  if (ready >= 0 && channel.ChannelId() < 0) std::abort();
  if (ready < 0 || channel.Login("transformed", "admin") != live::ControlLogin::kAccepted) return 0;
  for (int i = 0; i < kMaxExchanges; ++i) {
    uint8_t status = 0xEE;
    uint16_t value = 0xEEEE;
    bool answered = false;
    switch ((data[0] + i) % 3) {
      case 0:
        answered = channel.Request(0, 0, static_cast<uint8_t>(i), &status, &value);
        break;
      case 1:
        answered = channel.Command(static_cast<uint8_t>(1 + i % 20), 2, 0, 1, &status, &value);
        break;
      default:
        answered = channel.ModuleRequest(static_cast<uint8_t>(i % 8), 1, &status, &value);
        break;
    }
    if (!answered) {
      // A failed exchange leaves what the caller had.
      if (status != 0xEE || value != 0xEEEE) std::abort();
      break;
    }
  }
  return 0;
}
