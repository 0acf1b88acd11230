// One MPEG-4 picture with every prediction undone: per macroblock its kind, quantiser, motion
// vectors and the quantised coefficients of its six blocks as absolute levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media::flip {

enum class MbKind : uint8_t {
  kSkipped,  // not coded: no residual, a zero vector
  kInter,    // one vector
  kInter4v,  // a vector for each luma block
  kIntra,
};

struct MotionVector {
  int x = 0;  // half samples
  int y = 0;
};

// Levels are in natural order (row-major, index = 8 * vertical frequency + horizontal
// frequency); an intra block's index 0 is its DC level.
struct Macroblock {
  MbKind kind = MbKind::kSkipped;
  int quant = 1;
  int packet = 0;      // index of the first macroblock of the packet it was sent in
  MotionVector mv[4];  // by luma block; all four equal for one-vector macroblocks
  int16_t level[6][64] = {};
};

enum class PictureType { kIntra, kPredicted };

struct PictureModel {
  PictureType type = PictureType::kIntra;
  int mbWidth = 0;
  int mbHeight = 0;
  int quant = 1;     // vop_quant
  int fcode = 1;     // vop_fcode_forward (predicted pictures)
  int rounding = 0;  // vop_rounding_type (predicted pictures)
  std::vector<Macroblock> mbs;

  Macroblock& At(int x, int y) { return mbs[static_cast<size_t>(y) * mbWidth + x]; }
  const Macroblock& At(int x, int y) const { return mbs[static_cast<size_t>(y) * mbWidth + x]; }
};

}  // namespace media::flip
