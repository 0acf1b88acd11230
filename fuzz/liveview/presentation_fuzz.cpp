// Pictures straight into the live view's presentation: tagged media pictures of every format
// and kind (PresentMediaPicture), JPEG still pictures (PresentStill), snapshots of both, and
// set-ups at other sizes, painted into a headless window.
//
// Input: byte 0 sets what the live view's controls say (see PresentationHarness); then records,
// each an operation byte and its arguments:
//   op % 4 == 0: media picture; format byte, kind byte, 16-bit length, that many bytes
//   op % 4 == 1: still picture; 16-bit length, that many bytes; op bit 4 saves it as a snapshot
//   op % 4 == 2: "Image Snapshot": the next decoded picture is saved
//   op % 4 == 3: picture set-up at width and height bytes times 4
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz/liveview/presentation_harness.h"

namespace {

// The media reader's picture buffer keeps guard bytes on both sides; so does this one.
constexpr size_t kGuard = 16;

size_t TakeLength(const uint8_t* data, size_t size, size_t* at) {
  size_t length = 0;
  if (*at < size) length = data[(*at)++];
  if (*at < size) length |= static_cast<size_t>(data[(*at)++]) << 8;
  return std::min(length, size - *at);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::UseScratchDeviceRoot();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  fuzzing::PresentationHarness harness(data[0]);
  liveview::Presenter& presenter = harness.Presenter();
  std::vector<uint8_t> buffer;
  size_t at = 1;
  while (at < size) {
    const uint8_t op = data[at++];
    switch (op % 4) {
      case 0: {
        live::MediaHeader header;
        header.magic = live::kMediaMagic;
        header.format = at < size ? data[at++] : 0;
        header.kind = at < size ? data[at++] : 0;
        const size_t length = TakeLength(data, size, &at);
        header.totalLength = static_cast<uint32_t>(live::kMediaHeaderSize + length);
        buffer.assign(length + 2 * kGuard, 0);
        std::memcpy(buffer.data() + kGuard, data + at, length);
        at += length;
        harness.MediaPicture(header, buffer.data() + kGuard, length);
        // The decoder works on the bytes in place and must leave them as they came.
        if (length != 0 && std::memcmp(buffer.data() + kGuard, data + at - length, length) != 0) {
          std::abort();
        }
        break;
      }
      case 1: {
        const size_t length = TakeLength(data, size, &at);
        harness.StillPicture(data + at, length, (op & 16) != 0);
        at += length;
        break;
      }
      case 2:
        presenter.Snapshot().Request();
        break;
      default: {
        const int width = at < size ? data[at++] * 4 : 0;
        const int height = at < size ? data[at++] * 4 : 0;
        if (presenter.SetupPicture(width, height) == 0) {
          if (width <= 0 || height <= 0) std::abort();  // an empty picture cannot be set up
        }
        harness.Settle();
        break;
      }
    }
  }
  return 0;
}
