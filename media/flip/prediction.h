// The predictions a decoder forms from neighbouring macroblocks: intra DC and AC values, and
// the median motion vector. Reading and writing a picture both use them, so that the levels
// and vectors written are the ones the decoder will rebuild.
#pragma once

#include "media/flip/picture_model.h"

namespace media::flip {

enum class AcDirection { kFromLeft, kFromAbove };

struct IntraPrediction {
  AcDirection direction = AcDirection::kFromLeft;
  int dc = 0;      // the predicted DC level
  int ac[8] = {};  // ac[1..7]: the first row (from above) or column (from the left), rescaled
};

// Luma DC scaler for blocks 0..3, chroma for 4 and 5.
int DcScaler(int quant, int block);

// The prediction of block `block` of the intra macroblock at (x, y), from intra neighbours of
// the same packet; blocks of that macroblock before `block` must hold their absolute levels.
IntraPrediction PredictIntra(const PictureModel& picture, int x, int y, int block);

// The median predictor of the vector of luma block `block` of the macroblock at (x, y), from
// neighbours of the same packet; earlier blocks of that macroblock must hold their vectors.
MotionVector PredictMotion(const PictureModel& picture, int x, int y, int block);

}  // namespace media::flip
