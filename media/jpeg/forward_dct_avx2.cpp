// The AAN transform and quantisation with AVX2: two blocks side by side, one per 128-bit lane.
#include "media/jpeg/forward_dct.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "media/jpeg/jpeg_tables.h"

#define TAVIX_AVX2 __attribute__((target("avx2")))

namespace media::jpeg {
namespace {

// Each lane holds an 8 x 8 block of 16-bit values as eight rows; after this it holds the
// columns. Every value of the transform of 8-bit samples fits in 16 bits.
TAVIX_AVX2 inline void Transpose(__m256i r[8]) {
  __m256i t0 = _mm256_unpacklo_epi16(r[0], r[1]);
  __m256i t1 = _mm256_unpackhi_epi16(r[0], r[1]);
  __m256i t2 = _mm256_unpacklo_epi16(r[2], r[3]);
  __m256i t3 = _mm256_unpackhi_epi16(r[2], r[3]);
  __m256i t4 = _mm256_unpacklo_epi16(r[4], r[5]);
  __m256i t5 = _mm256_unpackhi_epi16(r[4], r[5]);
  __m256i t6 = _mm256_unpacklo_epi16(r[6], r[7]);
  __m256i t7 = _mm256_unpackhi_epi16(r[6], r[7]);
  __m256i u0 = _mm256_unpacklo_epi32(t0, t2);
  __m256i u1 = _mm256_unpackhi_epi32(t0, t2);
  __m256i u2 = _mm256_unpacklo_epi32(t1, t3);
  __m256i u3 = _mm256_unpackhi_epi32(t1, t3);
  __m256i u4 = _mm256_unpacklo_epi32(t4, t6);
  __m256i u5 = _mm256_unpackhi_epi32(t4, t6);
  __m256i u6 = _mm256_unpacklo_epi32(t5, t7);
  __m256i u7 = _mm256_unpackhi_epi32(t5, t7);
  r[0] = _mm256_unpacklo_epi64(u0, u4);
  r[1] = _mm256_unpackhi_epi64(u0, u4);
  r[2] = _mm256_unpacklo_epi64(u1, u5);
  r[3] = _mm256_unpackhi_epi64(u1, u5);
  r[4] = _mm256_unpacklo_epi64(u2, u6);
  r[5] = _mm256_unpackhi_epi64(u2, u6);
  r[6] = _mm256_unpacklo_epi64(u3, u7);
  r[7] = _mm256_unpackhi_epi64(u3, u7);
}

// (v * c) >> 8 exactly, from the high half of 16 x 16-bit products. Where c << 8 does not
// fit, v is doubled and c shifted by 7 instead (|v| stays below 16384); 334 is 256 + 78.
TAVIX_AVX2 inline __m256i Mul98(__m256i v) {
  return _mm256_mulhi_epi16(v, _mm256_set1_epi16(98 << 8));
}
TAVIX_AVX2 inline __m256i Mul139(__m256i v) {
  return _mm256_mulhi_epi16(_mm256_add_epi16(v, v), _mm256_set1_epi16(139 << 7));
}
TAVIX_AVX2 inline __m256i Mul181(__m256i v) {
  return _mm256_mulhi_epi16(_mm256_add_epi16(v, v), _mm256_set1_epi16(181 << 7));
}
TAVIX_AVX2 inline __m256i Mul334(__m256i v) {
  return _mm256_add_epi16(v, _mm256_mulhi_epi16(v, _mm256_set1_epi16(78 << 8)));
}

// One eight-point pass on d[0..7], each vector holding the same element of 16 lines.
TAVIX_AVX2 inline void Pass(__m256i d[8]) {
  __m256i tmp0 = _mm256_add_epi16(d[0], d[7]);
  __m256i tmp7 = _mm256_sub_epi16(d[0], d[7]);
  __m256i tmp1 = _mm256_add_epi16(d[1], d[6]);
  __m256i tmp6 = _mm256_sub_epi16(d[1], d[6]);
  __m256i tmp2 = _mm256_add_epi16(d[2], d[5]);
  __m256i tmp5 = _mm256_sub_epi16(d[2], d[5]);
  __m256i tmp3 = _mm256_add_epi16(d[3], d[4]);
  __m256i tmp4 = _mm256_sub_epi16(d[3], d[4]);

  __m256i tmp10 = _mm256_add_epi16(tmp0, tmp3);
  __m256i tmp13 = _mm256_sub_epi16(tmp0, tmp3);
  __m256i tmp11 = _mm256_add_epi16(tmp1, tmp2);
  __m256i tmp12 = _mm256_sub_epi16(tmp1, tmp2);
  d[0] = _mm256_add_epi16(tmp10, tmp11);
  d[4] = _mm256_sub_epi16(tmp10, tmp11);
  __m256i z1 = Mul181(_mm256_add_epi16(tmp12, tmp13));
  d[2] = _mm256_add_epi16(tmp13, z1);
  d[6] = _mm256_sub_epi16(tmp13, z1);

  tmp10 = _mm256_add_epi16(tmp4, tmp5);
  tmp11 = _mm256_add_epi16(tmp5, tmp6);
  tmp12 = _mm256_add_epi16(tmp6, tmp7);
  __m256i z5 = Mul98(_mm256_sub_epi16(tmp10, tmp12));
  __m256i z2 = _mm256_add_epi16(Mul139(tmp10), z5);
  __m256i z4 = _mm256_add_epi16(Mul334(tmp12), z5);
  __m256i z3 = Mul181(tmp11);
  __m256i z11 = _mm256_add_epi16(tmp7, z3);
  __m256i z13 = _mm256_sub_epi16(tmp7, z3);
  d[5] = _mm256_add_epi16(z13, z2);
  d[3] = _mm256_sub_epi16(z13, z2);
  d[1] = _mm256_add_epi16(z11, z4);
  d[7] = _mm256_sub_epi16(z11, z4);
}

// Eight divisor values for both lanes.
TAVIX_AVX2 inline __m256i Both(const uint16_t* values) {
  return _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(values)));
}

// Zigzag order by byte shuffles: group g of eight zigzag positions gathers from each row r
// of a block the bytes that mask[g][r] selects (-1 where another row supplies the position).
// Both lanes hold the same row of their blocks, so one shuffle serves two blocks.
struct ZigzagMasks {
  int8_t mask[8][8][16];
  bool used[8][8];
};

constexpr ZigzagMasks MakeZigzagMasks() {
  ZigzagMasks m = {};
  for (int g = 0; g < 8; ++g) {
    for (int r = 0; r < 8; ++r) {
      for (int i = 0; i < 16; ++i) m.mask[g][r][i] = -1;
    }
    for (int i = 0; i < 8; ++i) {
      const int natural = kZigzagToNatural[8 * g + i];
      const int r = natural / 8, c = natural % 8;
      m.mask[g][r][2 * i] = static_cast<int8_t>(2 * c);
      m.mask[g][r][2 * i + 1] = static_cast<int8_t>(2 * c + 1);
      m.used[g][r] = true;
    }
  }
  return m;
}

constexpr ZigzagMasks kZigzagMasks = MakeZigzagMasks();

// Stores the eight quantised rows of both lanes in zigzag order, the low lane's to `a` and
// the high lane's to `b`.
TAVIX_AVX2 inline void StoreZigzag(const __m256i rows[8], int16_t* a, int16_t* b) {
#pragma GCC unroll 8
  for (int g = 0; g < 8; ++g) {
    __m256i group = _mm256_setzero_si256();
#pragma GCC unroll 8
    for (int r = 0; r < 8; ++r) {
      if (!kZigzagMasks.used[g][r]) continue;
      const __m256i mask = _mm256_broadcastsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZigzagMasks.mask[g][r])));
      group = _mm256_or_si256(group, _mm256_shuffle_epi8(rows[r], mask));
    }
    _mm_store_si128(reinterpret_cast<__m128i*>(a + 8 * g), _mm256_castsi256_si128(group));
    _mm_store_si128(reinterpret_cast<__m128i*>(b + 8 * g), _mm256_extracti128_si256(group, 1));
  }
}

// Transforms the two blocks in `rows`, quantises both with `q` and stores the low lane's to
// `a` and the high lane's to `b`, in zigzag order.
TAVIX_AVX2 inline void TransformPair(__m256i rows[8], const QuantDivisors& q, int16_t* a,
                                     int16_t* b) {
  Transpose(rows);
  Pass(rows);
  Transpose(rows);
  Pass(rows);
  const __m256i one = _mm256_set1_epi16(1);
  for (int r = 0; r < 8; ++r) {
    __m256i c = rows[r];
    __m256i d = Both(q.divisor + 8 * r);
    __m256i n = _mm256_add_epi16(_mm256_abs_epi16(c), Both(q.half + 8 * r));
    __m256i quotient = _mm256_mulhi_epu16(n, Both(q.reciprocal16 + 8 * r));
    // The reciprocal is rounded down, so the quotient may be one short: the remainder then
    // reaches the divisor.
    __m256i rest = _mm256_sub_epi16(n, _mm256_mullo_epi16(quotient, d));
    quotient = _mm256_sub_epi16(quotient, _mm256_cmpgt_epi16(rest, _mm256_sub_epi16(d, one)));
    rows[r] = _mm256_sign_epi16(quotient, c);
  }
  StoreZigzag(rows, a, b);
}

}  // namespace

TAVIX_AVX2 void TransformUnitAvx2(const UnitRowPlanes& planes, int unit_column,
                                  const QuantDivisors& luma, const QuantDivisors& chroma,
                                  UnitCoefficients* out) {
  __m256i rows[8];
  const int16_t* y = planes.y + unit_column * 16;
  for (int half = 0; half < 2; ++half) {
    const int16_t* top = y + half * 8 * planes.luma_stride;
    for (int r = 0; r < 8; ++r) {
      rows[r] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(top + r * planes.luma_stride));
    }
    TransformPair(rows, luma, out->block[2 * half], out->block[2 * half + 1]);
  }
  const int16_t* cb = planes.cb + unit_column * 8;
  const int16_t* cr = planes.cr + unit_column * 8;
  for (int r = 0; r < 8; ++r) {
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + r * planes.chroma_stride));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + r * planes.chroma_stride));
    rows[r] = _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }
  TransformPair(rows, chroma, out->block[4], out->block[5]);
}

}  // namespace media::jpeg

#endif  // __x86_64__
