// Recorder bytes into the tagged media and event readers. The media reader's pictures go into
// the live view's own presentation: the decoder, the line doubling, the snapshot encoder and
// the paint into a headless window.
//
// Input: byte 0 bit 0 picks the reader (1 the event reader); for the media reader the byte also
// sets what the live view's controls say (see PresentationHarness) and bit 7 asks for a
// snapshot before the first picture. The rest is what the recorder sends on the connection.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/live/fuzz_socket.h"
#include "fuzz/liveview/presentation_harness.h"
#include "live/live_session.h"
#include "live/readers.h"

namespace {

// The presentation, which must leave every picture's bytes as they came.
class CheckingHarness : public fuzzing::PresentationHarness {
 public:
  using PresentationHarness::PresentationHarness;
  void MediaPicture(const live::MediaHeader& header, uint8_t* picture, size_t length) override {
    m_copy.assign(picture, picture + length);
    PresentationHarness::MediaPicture(header, picture, length);
    if (length != 0 && std::memcmp(m_copy.data(), picture, length) != 0) std::abort();
  }

 private:
  std::vector<uint8_t> m_copy;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::UseScratchDeviceRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  std::atomic<uint8_t> stop{0};
  fuzzing::RecorderBytes bytes(data + 1, size - 1);
  if (data[0] & 1) {
    live::RunEventReader(bytes.Client(), stop);
  } else {
    CheckingHarness harness(data[0] >> 1);
    if (data[0] & 0x80) harness.Presenter().Snapshot().Request();
    live::RunMediaReader(harness.Session(), bytes.Client(), stop);
  }
  return 0;
}
