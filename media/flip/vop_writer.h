// Writing a picture model as one MPEG-4 picture (VOP): no AC prediction, DC levels and vectors
// predicted from the neighbours in the model's own order, and a new video packet only where
// the quantiser must jump further than a macroblock can step.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/flip/picture_model.h"
#include "media/flip/vol_info.h"

namespace media::flip {

enum class WriteResult {
  kWritten,
  // Two macroblocks in a row differ in quantiser by more than a step can carry, and the layer
  // has no video packets to start afresh with.
  kQuantStep,
  kLevelRange,   // a level or a DC difference has no code
  kVectorRange,  // a vector lies beyond the largest fcode's range
};

// Appends the picture to *out: the first `headerBits` bits of `header` as they are (start code,
// coding type, time, vop_coded), then the rest of the header and the macroblocks, stuffed to
// a byte. The macroblocks' packets are set to the packets written. On a failure *out holds a
// partial picture that must not be used.
WriteResult WriteVop(PictureModel& picture, const uint8_t* header, size_t headerBits,
                     const VolInfo& vol, std::vector<uint8_t>* out);

}  // namespace media::flip
