// Still-picture decoding through the platform's image decompressor.
#include "media/decode/decode_still.h"

#include "platform/image/image_decompressor.h"

namespace media {

int DecodeStill(const uint8_t* jpeg, size_t length, std::unique_ptr<platform::Bitmap>& slot) {
  slot.reset();
  if (jpeg == nullptr || length == 0) return 0;
  // Decoding goes into a local bitmap that reaches the slot only on success; a failed decode frees
  // it and the slot stays empty, as reset above.
  auto bitmap = std::make_unique<platform::Bitmap>();
  if (!platform::DecompressImage(jpeg, length, kStillMaxWidth, kStillMaxHeight, bitmap.get())) {
    return 0;
  }
  slot = std::move(bitmap);
  return 1;
}

}  // namespace media
