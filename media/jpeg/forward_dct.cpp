// The fast integer AAN forward DCT and quantisation, in plain C++.
#include "media/jpeg/forward_dct.h"

namespace media::jpeg {
namespace {

// Multiplication by c / 256 with truncation towards minus infinity: the transform's
// constants are 8-bit fixed point and its products are not rounded.
inline int32_t Mul(int32_t value, int32_t constant) {
  return (value * constant) >> 8;
}

// Each constant is the factor in its name times 256, rounded: 0.382683433 * 256 = 97.97 gives 98,
// and 1.306562965 * 256 = 334.48 gives 334.
constexpr int32_t k0_382683433 = 98;
constexpr int32_t k0_541196100 = 139;
constexpr int32_t k0_707106781 = 181;
constexpr int32_t k1_306562965 = 334;

// One eight-point pass over data[0], data[step], ... data[7 * step].
inline void Pass(int32_t* d, int step) {
  // All eight inputs are read into sums and differences before the first output is stored, which
  // is what lets the pass work in place.
  int32_t tmp0 = d[0] + d[7 * step];
  int32_t tmp7 = d[0] - d[7 * step];
  int32_t tmp1 = d[step] + d[6 * step];
  int32_t tmp6 = d[step] - d[6 * step];
  int32_t tmp2 = d[2 * step] + d[5 * step];
  int32_t tmp5 = d[2 * step] - d[5 * step];
  int32_t tmp3 = d[3 * step] + d[4 * step];
  int32_t tmp4 = d[3 * step] - d[4 * step];

  // Even part.
  int32_t tmp10 = tmp0 + tmp3;
  int32_t tmp13 = tmp0 - tmp3;
  int32_t tmp11 = tmp1 + tmp2;
  int32_t tmp12 = tmp1 - tmp2;
  d[0] = tmp10 + tmp11;
  d[4 * step] = tmp10 - tmp11;
  int32_t z1 = Mul(tmp12 + tmp13, k0_707106781);
  d[2 * step] = tmp13 + z1;
  d[6 * step] = tmp13 - z1;

  // Odd part.
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  // z5 goes into both z2 and z4, so this step takes three products instead of four. Each product
  // is floored on its own, so regrouping the terms can change low bits and part from the AVX2
  // pass.
  int32_t z5 = Mul(tmp10 - tmp12, k0_382683433);
  int32_t z2 = Mul(tmp10, k0_541196100) + z5;
  int32_t z4 = Mul(tmp12, k1_306562965) + z5;
  int32_t z3 = Mul(tmp11, k0_707106781);
  int32_t z11 = tmp7 + z3;
  int32_t z13 = tmp7 - z3;
  d[5 * step] = z13 + z2;
  d[3 * step] = z13 - z2;
  d[step] = z11 + z4;
  d[7 * step] = z11 - z4;
}

void TransformBlock(const int16_t* samples, int stride, const QuantDivisors& q, int16_t* out) {
  int32_t block[64];
  for (int r = 0; r < 8; ++r) {
    for (int c = 0; c < 8; ++c) block[r * 8 + c] = samples[r * stride + c];
  }
  ForwardDct(block);
  for (int i = 0; i < 64; ++i) {
    int32_t c = block[i];
    // Adding half the divisor to the magnitude rounds to nearest, ties away from zero. For c = -24
    // and d = 16, n is 24 + 8 = 32, the quotient 2 and the output -2.
    uint32_t n = static_cast<uint32_t>(c < 0 ? -c : c) + q.half[i];
    int32_t quotient = static_cast<int32_t>((n * q.reciprocal32[i]) >> 32);
    out[i] = static_cast<int16_t>(c < 0 ? -quotient : quotient);
  }
}

}  // namespace

QuantDivisors MakeQuantDivisors(const uint16_t* divisors) {
  QuantDivisors q = {};
  for (int i = 0; i < 64; ++i) {
    // A zero divisor counts as 1, which keeps the divisions below defined.
    uint32_t d = divisors[i] ? divisors[i] : 1;
    q.divisor[i] = static_cast<uint16_t>(d);
    q.half[i] = static_cast<uint16_t>(d / 2);
    q.reciprocal16[i] = static_cast<uint16_t>(d == 1 ? 65535 : 65536 / d);
    // Adding d - 1 rounds up. For d = 3 this gives 1431655766, and n = 6 yields 2; the
    // rounded-down 1431655765 would yield 1.
    q.reciprocal32[i] = ((uint64_t{1} << 32) + d - 1) / d;
  }
  return q;
}

// The column pass works on the floored results of the row pass, so swapping the two can change low
// bits.
void ForwardDct(int32_t* block) {
  for (int r = 0; r < 8; ++r) Pass(block + 8 * r, 1);
  for (int c = 0; c < 8; ++c) Pass(block + c, 8);
}

void TransformUnit(const UnitRowPlanes& planes, int unit_column, const QuantDivisors& luma,
                   const QuantDivisors& chroma, UnitCoefficients* out) {
  const int16_t* y = planes.y + unit_column * 16;
  const int ls = planes.luma_stride;
  TransformBlock(y, ls, luma, out->block[0]);
  TransformBlock(y + 8, ls, luma, out->block[1]);
  TransformBlock(y + 8 * ls, ls, luma, out->block[2]);
  TransformBlock(y + 8 * ls + 8, ls, luma, out->block[3]);
  TransformBlock(planes.cb + unit_column * 8, planes.chroma_stride, chroma, out->block[4]);
  TransformBlock(planes.cr + unit_column * 8, planes.chroma_stride, chroma, out->block[5]);
}

}  // namespace media::jpeg
