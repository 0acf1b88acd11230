// The factory of stream picture decoders.
#include "playback/stream_picture_decoder.h"

namespace playback {

PictureDecoderFactory StreamPictureDecoders(uint8_t scrambleKey, uint32_t tagMask) {
  return [scrambleKey, tagMask]() -> std::unique_ptr<PictureDecoder> {
    return std::make_unique<StreamPictureDecoder>(scrambleKey, tagMask);
  };
}

}  // namespace playback
