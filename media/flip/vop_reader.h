// Reading one MPEG-4 picture (VOP) into a picture model, every prediction undone.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/flip/picture_model.h"
#include "media/flip/vol_info.h"

namespace media::flip {

enum class ReadResult {
  kRead,
  kNotCoded,     // vop_coded is 0: the picture repeats the previous one and holds no data
  kUnsupported,  // a picture type the flip does not rewrite (bidirectional, sprite)
  kMalformed,    // the bits do not make a picture of this layer
};

// Reads the VOP whose start code (00 00 01 B6) begins at data[0] and ends at data[size].
// *headerBits is set to the length of the part that is copied as it is: the start code, the
// coding type, the time and vop_coded.
ReadResult ReadVop(const uint8_t* data, size_t size, const VolInfo& vol, PictureModel* picture,
                   size_t* headerBits);

}  // namespace media::flip
