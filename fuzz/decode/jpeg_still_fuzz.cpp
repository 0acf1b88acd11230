// JPEG still pictures into the image decompressor, as the live view decodes the plain
// protocol's still pictures and at other fitting sizes.
//
// Input: bytes 0 and 1 the size to fit into (width (byte + 1) x 4, height (byte + 1) x 4);
// the rest is the JPEG file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "media/decode/decode_still.h"
#include "platform/image/image_decompressor.h"

namespace {

// A decoded picture is within the size it was fitted to and holds exactly its pixels; every
// byte is read, so that a short buffer shows as an overread.
void Check(const platform::Bitmap& picture, int max_width, int max_height) {
  if (picture.width < 1 || picture.height < 1 || picture.width > max_width ||
      picture.height > max_height ||
      picture.pixels.size() != static_cast<size_t>(picture.Stride()) * picture.height ||
      picture.Stride() < picture.width * 3) {
    std::abort();
  }
  unsigned sum = 0;
  for (uint8_t byte : picture.pixels) sum += byte;
  volatile unsigned sink = sum;
  (void)sink;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const int max_width = (data[0] + 1) * 4;
  const int max_height = (data[1] + 1) * 4;
  platform::Bitmap fitted;
  if (platform::DecompressImage(data + 2, size - 2, max_width, max_height, &fitted)) {
    Check(fitted, max_width, max_height);
  } else if (!fitted.Empty()) {
    std::abort();  // a refused picture leaves the bitmap empty
  }
  std::unique_ptr<platform::Bitmap> still;
  if (media::DecodeStill(data + 2, size - 2, still) == 1) {
    if (!still) std::abort();
    Check(*still, media::kStillMaxWidth, media::kStillMaxHeight);
  } else if (still) {
    std::abort();
  }
  return 0;
}
