// Intra DC/AC prediction and median motion vector prediction over a picture model.
#include "media/flip/prediction.h"

#include <algorithm>
#include <cstdlib>

namespace media::flip {
namespace {

constexpr int kDefaultDc = 1024;  // of a block with no intra neighbour: mid grey, 8-bit samples

// Division rounded half away from zero.
int RoundedDivide(int value, int divisor) {
  return value > 0 ? (value + divisor / 2) / divisor : (value - divisor / 2) / divisor;
}

// The values a neighbour block offers: its reconstructed DC and its first row and column.
struct Neighbour {
  bool present = false;
  int dc = kDefaultDc;
  const int16_t* level = nullptr;
  int quant = 1;
};

Neighbour BlockOf(const Macroblock& mb, int block) {
  Neighbour n;
  n.present = true;
  n.dc = std::clamp(mb.level[block][0] * DcScaler(mb.quant, block), -2048, 2047);
  n.level = mb.level[block];
  n.quant = mb.quant;
  return n;
}

// The intra macroblock at (x, y) if it exists and belongs to the packet of `packet`.
const Macroblock* IntraAt(const PictureModel& picture, int x, int y, int packet) {
  if (x < 0 || y < 0 || x >= picture.mbWidth || y >= picture.mbHeight) return nullptr;
  const Macroblock& mb = picture.At(x, y);
  if (mb.kind != MbKind::kIntra) return nullptr;
  if (y * picture.mbWidth + x < packet) return nullptr;
  return &mb;
}

Neighbour Outer(const PictureModel& picture, int x, int y, int block, int packet) {
  const Macroblock* mb = IntraAt(picture, x, y, packet);
  return mb != nullptr ? BlockOf(*mb, block) : Neighbour{};
}

int Median(int a, int b, int c) {
  return std::max(std::min(a, b), std::min(std::max(a, b), c));
}

}  // namespace

int DcScaler(int quant, int block) {
  if (block < 4) {
    if (quant < 5) return 8;
    if (quant < 9) return 2 * quant;
    if (quant < 25) return quant + 8;
    return 2 * quant - 16;
  }
  if (quant < 5) return 8;
  if (quant < 25) return (quant + 13) / 2;
  return quant - 6;
}

IntraPrediction PredictIntra(const PictureModel& picture, int x, int y, int block) {
  const Macroblock& current = picture.At(x, y);
  const int packet = current.packet;
  Neighbour left, above, diagonal;
  switch (block) {
    case 0:
      left = Outer(picture, x - 1, y, 1, packet);
      above = Outer(picture, x, y - 1, 2, packet);
      diagonal = Outer(picture, x - 1, y - 1, 3, packet);
      break;
    case 1:
      left = BlockOf(current, 0);
      above = Outer(picture, x, y - 1, 3, packet);
      diagonal = Outer(picture, x, y - 1, 2, packet);
      break;
    case 2:
      left = Outer(picture, x - 1, y, 3, packet);
      above = BlockOf(current, 0);
      diagonal = Outer(picture, x - 1, y, 1, packet);
      break;
    case 3:
      left = BlockOf(current, 2);
      above = BlockOf(current, 1);
      diagonal = BlockOf(current, 0);
      break;
    default:
      left = Outer(picture, x - 1, y, block, packet);
      above = Outer(picture, x, y - 1, block, packet);
      diagonal = Outer(picture, x - 1, y - 1, block, packet);
      break;
  }
  IntraPrediction p;
  const int scaler = DcScaler(current.quant, block);
  // The gradient that is smaller says which neighbour the block continues.
  if (std::abs(left.dc - diagonal.dc) < std::abs(diagonal.dc - above.dc)) {
    p.direction = AcDirection::kFromAbove;
    p.dc = RoundedDivide(above.dc, scaler);
    for (int i = 1; i < 8 && above.present; ++i) {
      const int level = above.level[i];
      p.ac[i] = level != 0 ? RoundedDivide(level * above.quant, current.quant) : 0;
    }
  } else {
    p.direction = AcDirection::kFromLeft;
    p.dc = RoundedDivide(left.dc, scaler);
    for (int i = 1; i < 8 && left.present; ++i) {
      const int level = left.level[8 * i];
      p.ac[i] = level != 0 ? RoundedDivide(level * left.quant, current.quant) : 0;
    }
  }
  return p;
}

MotionVector PredictMotion(const PictureModel& picture, int x, int y, int block) {
  struct Candidate {
    int x, y, block;
  };
  Candidate c[3];
  switch (block) {
    case 0:
      c[0] = {x - 1, y, 1};
      c[1] = {x, y - 1, 2};
      c[2] = {x + 1, y - 1, 2};
      break;
    case 1:
      c[0] = {x, y, 0};
      c[1] = {x, y - 1, 3};
      c[2] = {x + 1, y - 1, 2};
      break;
    case 2:
      c[0] = {x - 1, y, 3};
      c[1] = {x, y, 0};
      c[2] = {x, y, 1};
      break;
    default:
      c[0] = {x, y, 2};
      c[1] = {x, y, 0};
      c[2] = {x, y, 1};
      break;
  }
  const int packet = picture.At(x, y).packet;
  MotionVector v[3];
  int present = 0;
  int only = 0;
  for (int i = 0; i < 3; ++i) {
    const Candidate& k = c[i];
    if (k.x < 0 || k.y < 0 || k.x >= picture.mbWidth || k.y * picture.mbWidth + k.x < packet) {
      continue;
    }
    const Macroblock& mb = picture.At(k.x, k.y);
    // Intra and skipped neighbours offer a zero vector; both keep zeros in the model.
    v[i] = mb.mv[k.block];
    ++present;
    only = i;
  }
  // A lone candidate is taken as it is; the others, missing, would drag the median to zero.
  if (present == 1) return v[only];
  return {Median(v[0].x, v[1].x, v[2].x), Median(v[0].y, v[1].y, v[2].y)};
}

}  // namespace media::flip
