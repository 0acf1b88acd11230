// Recorder bytes into the tagged media and event readers.
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "fuzz/live/fuzz_socket.h"
#include "live/live_session.h"
#include "live/readers.h"

namespace {
// Touches every byte the reader hands over, so a bad length shows as an overread.
class CheckingHooks : public live::SessionHooks {
 public:
  void MediaPicture(const live::MediaHeader&, uint8_t* picture, size_t length) override {
    for (size_t i = 0; i < length; ++i) sum += picture[i];
  }
  unsigned sum = 0;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::atomic<uint8_t> stop{0};
  fuzzing::RecorderBytes bytes(data + 1, size - 1);
  if (data[0] & 1) {
    live::RunEventReader(bytes.Client(), stop);
  } else {
    live::LiveSession s;
    CheckingHooks hooks;
    s.hooks = &hooks;
    live::RunMediaReader(s, bytes.Client(), stop);
  }
  return 0;
}
