// The seam between the player and the MPEG-4 decoder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "media/planar_picture.h"

namespace playback {

// One decoder per picture size, used on the receive thread only.
class PictureDecoder {
 public:
  virtual ~PictureDecoder() = default;
  // Prepares for pictures of width x height. False when it cannot.
  virtual bool Begin(int width, int height) = 0;
  // Decodes one payload as a picture of the Begin size into `pixels` (24-bit blue, green, red,
  // rows of width * 3 bytes, the first row at the lowest address), writing at most `capacity`
  // bytes whatever size the payload claims. The payload may be worked on in place (it must read
  // as before when the call returns); at least 8 bytes after it are readable. False when the
  // payload is rejected; the pixels then keep the previous picture.
  virtual bool Decode(uint8_t* payload, size_t length, uint8_t* pixels, size_t capacity) = 0;
  // The same into the decoder's own planes, for a player that displays nothing; `frame` has
  // the Begin size. A decoder without planar output keeps this default and refuses.
  virtual bool DecodePlanar(uint8_t* /*payload*/, size_t /*length*/,
                            media::PlanarFrame& /*frame*/) {
    return false;
  }
  // After a Decode that returned false because the payload's picture is larger than the Begin
  // size: true, with the size the payload announced, for a new set-up. A decoder that never
  // refuses a picture for its size (it writes at most `capacity` bytes whatever the payload
  // says) keeps this default.
  virtual bool RefusedSize(int* /*width*/, int* /*height*/) const { return false; }
  // Whether the stream has set a mask, which the planes hold only to the grain of their shared
  // chroma (the colour of unmasked pixels beside an odd edge greyed) where the 24-bit picture
  // holds it exactly.
  virtual bool HoldsMask() const { return false; }
};

// Makes a fresh decoder for each set-up; may return null when none can be made.
using PictureDecoderFactory = std::function<std::unique_ptr<PictureDecoder>()>;

}  // namespace playback
