// Forward DCT and quantisation of the six blocks of a 16 x 16 unit.
#pragma once

#include <cstdint>

#include "media/jpeg/sample_planes.h"

namespace media::jpeg {

// Quantisation by one position's divisor d, as multiplications: (|c| + d / 2) / d with the sign
// of c put back. Dividends stay below 2^15 (the transform of 8-bit samples cannot exceed
// 12900 in magnitude, and d / 2 stays below 2000), for which these reciprocals are exact.
struct QuantDivisors {
  alignas(32) uint16_t divisor[64];
  alignas(32) uint16_t half[64];
  // floor(65536 / d), 65535 for d = 1: the quotient it gives is exact or one short.
  alignas(32) uint16_t reciprocal16[64];
  // ceil(2^32 / d): (n * r) >> 32 is n / d exactly for every n below 2^16.
  uint64_t reciprocal32[64];
};

QuantDivisors MakeQuantDivisors(const uint16_t* divisors);

// The quantised coefficients of one unit, each block in natural order (in zigzag order from
// TransformUnitAvx2): Y top-left, top-right, bottom-left, bottom-right, then Cb and Cr.
struct UnitCoefficients {
  alignas(32) int16_t block[6][64];
};

// The fast integer AAN transform of one 8 x 8 block in place, rows then columns; every
// output is left multiplied by the scale the divisors fold in.
void ForwardDct(int32_t* block);

// Transforms and quantises unit `unit_column` of `planes`.
void TransformUnit(const UnitRowPlanes& planes, int unit_column, const QuantDivisors& luma,
                   const QuantDivisors& chroma, UnitCoefficients* out);

#if defined(__x86_64__)
// The same with AVX2, two blocks at a time; identical coefficients, but each block in zigzag
// order, as EncodeBlockAvx2 takes them.
void TransformUnitAvx2(const UnitRowPlanes& planes, int unit_column, const QuantDivisors& luma,
                       const QuantDivisors& chroma, UnitCoefficients* out);
#endif

}  // namespace media::jpeg
