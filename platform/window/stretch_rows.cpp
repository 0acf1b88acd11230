// The smooth stretch's row loops. The AVX2 form keeps the plain form's arithmetic exactly:
// with the pixels moved to signed bytes (p - 128), a pair of them weighed by (256 - w, w) sums
// to (a * (256 - w) + b * w) - 128 * 256, which a 16-bit multiply-add holds without
// saturating for every w from 1 to 255; adding 128 * 256 + 128 back and shifting by 8 gives
// the plain form's byte. A weight of 0 (a whole pixel) becomes the pair (a, a) weighed
// (128, 128), which is the same sum.
#include "platform/window/stretch_rows.h"

#include <algorithm>
#include <cstring>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVIX_STRETCH_AVX2 1
#endif

namespace platform {

namespace {

inline uint8_t Blend(unsigned a, unsigned b, unsigned weight) {
  return static_cast<uint8_t>((a * (256 - weight) + b * weight + 128) >> 8);
}

// dst = the blend of two rows, on pointers that do not overlap, in 16 bits (255 * 256 + 128
// fits), so that the compiler vectorises it where no hand-written form runs.
void BlendRowsPlain(uint8_t* __restrict dst, const uint8_t* __restrict upper,
                    const uint8_t* __restrict lower, size_t n, int weight) {
  const uint16_t w = static_cast<uint16_t>(weight);
  const uint16_t keep = static_cast<uint16_t>(256 - weight);
  for (size_t k = 0; k < n; ++k)
    dst[k] = static_cast<uint8_t>(static_cast<uint16_t>(upper[k] * keep + lower[k] * w + 128) >> 8);
}

// Destination bytes [from, to) of a row scaled across.
void AcrossBytes(uint8_t* dst, const uint8_t* source, const AcrossPlan& plan, size_t from,
                 size_t to) {
  for (size_t k = from; k < to; ++k) {
    const size_t c = k / 3;
    const size_t channel = k % 3;
    dst[k] =
        Blend(source[plan.first[c] + channel], source[plan.second[c] + channel], plan.weight[c]);
  }
}

// dst[k] = the blend of a[k] and b[k], weight[k] 256ths of the way to b (0..255), a loop
// over plain bytes that the compiler vectorises.
void BlendBytes(uint8_t* __restrict dst, const uint8_t* __restrict a, const uint8_t* __restrict b,
                const uint16_t* __restrict weight, size_t n) {
  for (size_t k = 0; k < n; ++k)
    dst[k] = static_cast<uint8_t>(
        static_cast<uint16_t>(a[k] * (256 - weight[k]) + b[k] * weight[k] + 128) >> 8);
}

// The two source pixels of each column, six bytes side by side, are read as one 8-byte word
// and gathered into two lines as 4-byte words (the fourth byte is overwritten by the next
// column; the lines have room for the last), then blended byte by byte like two rows. Where
// a column takes one pixel whole its weight is 0, so the pixel read beside it does not count.
void AcrossPlain(uint8_t* dst, const uint8_t* source, const AcrossPlan& plan) {
  thread_local std::vector<uint8_t> nearer, further;
  const size_t bytes = plan.columns * 3;
  nearer.resize(bytes + 1);
  further.resize(bytes + 1);
  uint8_t* const nearOut = nearer.data();
  uint8_t* const farOut = further.data();
  for (size_t c = 0; c < plan.columns; ++c) {
    uint64_t pair;
    std::memcpy(&pair, source + plan.first[c], 8);
    const uint32_t a = static_cast<uint32_t>(pair), b = static_cast<uint32_t>(pair >> 24);
    std::memcpy(nearOut + 3 * c, &a, 4);
    std::memcpy(farOut + 3 * c, &b, 4);
  }
  BlendBytes(dst, nearOut, farOut, plan.byteWeight.data(), bytes);
}

#ifdef TAVIX_STRETCH_AVX2

__attribute__((target("avx2"))) inline __m256i Weigh(__m256i weights, __m256i signedPairs) {
  const __m256i back = _mm256_set1_epi16(static_cast<int16_t>(0x8080));  // 128 * 256 + 128
  return _mm256_srli_epi16(_mm256_add_epi16(_mm256_maddubs_epi16(weights, signedPairs), back), 8);
}

__attribute__((target("avx2"))) void BlendRowsAvx2(uint8_t* dst, const uint8_t* upper,
                                                   const uint8_t* lower, size_t n, int weight) {
  if (weight == 0) {
    std::memcpy(dst, upper, n);
    return;
  }
  // Each 16-bit lane weighs an (upper, lower) pair: 256 - weight in its low byte.
  const __m256i weights = _mm256_set1_epi16(static_cast<int16_t>((weight << 8) | (256 - weight)));
  const __m256i toSigned = _mm256_set1_epi8(static_cast<char>(0x80));
  size_t k = 0;
  for (; k + 32 <= n; k += 32) {
    const __m256i u =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + k)), toSigned);
    const __m256i l =
        _mm256_xor_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + k)), toSigned);
    // The unpacks and the pack work within each 128-bit half alike, so bytes keep their order.
    const __m256i low = Weigh(weights, _mm256_unpacklo_epi8(u, l));
    const __m256i high = Weigh(weights, _mm256_unpackhi_epi8(u, l));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + k), _mm256_packus_epi16(low, high));
  }
  BlendRowsPlain(dst + k, upper + k, lower + k, n - k, weight);
}

// Two pieces of 8 destination bytes as 16 weighed 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i AcrossTwoPieces(const uint8_t* source,
                                                               const AcrossPlan& plan, size_t p) {
  const __m256i toSigned = _mm256_set1_epi8(static_cast<char>(0x80));
  const __m256i window = _mm256_inserti128_si256(
      _mm256_castsi128_si256(
          _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + plan.pieceStart[p]))),
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + plan.pieceStart[p + 1])), 1);
  const __m256i shuffle =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.pieceShuffle.data() + 16 * p));
  const __m256i weights =
      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(plan.pieceWeights.data() + 16 * p));
  return Weigh(weights, _mm256_xor_si256(_mm256_shuffle_epi8(window, shuffle), toSigned));
}

__attribute__((target("avx2"))) void AcrossAvx2(uint8_t* dst, const uint8_t* source,
                                                const AcrossPlan& plan) {
  const size_t groups = plan.pieceStart.size() / 4;
  if (groups == 0) {
    AcrossPlain(dst, source, plan);
    return;
  }
  for (size_t g = 0; g < groups; ++g) {
    // Pieces 4g, 4g + 1 in the first vector's halves and 4g + 2, 4g + 3 in the second's; the
    // pack interleaves the halves, the permute puts the four pieces back in order.
    const __m256i first = AcrossTwoPieces(source, plan, 4 * g);
    const __m256i second = AcrossTwoPieces(source, plan, 4 * g + 2);
    const __m256i packed = _mm256_permute4x64_epi64(_mm256_packus_epi16(first, second), 0xD8);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 32 * g), packed);
  }
  AcrossBytes(dst, source, plan, 32 * groups, plan.columns * 3);
}

#endif  // TAVIX_STRETCH_AVX2

}  // namespace

Tap SourceTap(int64_t i, int64_t n, int64_t m) {
  const int64_t at = ((2 * i + 1) * m * 256) / (2 * n) - 128;
  if (at <= 0) return {0, 0};
  const int64_t index = at >> 8;
  if (index >= m - 1) return {static_cast<int>(m - 1), 0};
  return {static_cast<int>(index), static_cast<int>(at & 255)};
}

void PlanAcross(AcrossPlan* plan, int64_t left, size_t columns, int64_t x, int64_t w,
                int sourceWidth) {
  plan->columns = columns;
  plan->first.resize(columns);
  plan->second.resize(columns);
  plan->weight.resize(columns);
  for (size_t c = 0; c < columns; ++c) {
    const Tap tap = SourceTap(left + static_cast<int64_t>(c) - x, w, sourceWidth);
    plan->first[c] = tap.index * 3;
    plan->second[c] = tap.weight != 0 ? tap.index * 3 + 3 : tap.index * 3;
    plan->weight[c] = static_cast<uint8_t>(tap.weight);
  }
  plan->byteWeight.resize(columns * 3);
  for (size_t c = 0; c < columns; ++c)
    plan->byteWeight[3 * c] = plan->byteWeight[3 * c + 1] = plan->byteWeight[3 * c + 2] =
        plan->weight[c];
  const size_t pieces = columns * 3 / 8;
  plan->pieceStart.resize(pieces);
  plan->pieceShuffle.resize(pieces * 16);
  plan->pieceWeights.resize(pieces * 16);
  for (size_t p = 0; p < pieces; ++p) {
    const size_t firstByte = 8 * p;
    // From the first byte of the piece's first source pixel: a later column may start at
    // the same pixel with a lower channel.
    const int start = plan->first[firstByte / 3];
    plan->pieceStart[p] = start;
    for (size_t j = 0; j < 8; ++j) {
      const size_t c = (firstByte + j) / 3;
      const int channel = static_cast<int>((firstByte + j) % 3);
      const int a = plan->first[c] + channel - start;
      const int b = plan->second[c] + channel - start;
      if (a < 0 || b > 15) {
        plan->pieceStart.clear();
        plan->pieceShuffle.clear();
        plan->pieceWeights.clear();
        return;
      }
      const int weight = plan->weight[c];
      plan->pieceShuffle[16 * p + 2 * j] = static_cast<uint8_t>(a);
      plan->pieceShuffle[16 * p + 2 * j + 1] = static_cast<uint8_t>(b);
      plan->pieceWeights[16 * p + 2 * j] = static_cast<uint8_t>(weight != 0 ? 256 - weight : 128);
      plan->pieceWeights[16 * p + 2 * j + 1] = static_cast<uint8_t>(weight != 0 ? weight : 128);
    }
  }
}

const StretchRowLoops& PlainRowLoops() {
  static const StretchRowLoops loops{BlendRowsPlain, AcrossPlain};
  return loops;
}

const StretchRowLoops* Avx2RowLoops() {
#ifdef TAVIX_STRETCH_AVX2
  static const StretchRowLoops loops{BlendRowsAvx2, AcrossAvx2};
  static const bool has = __builtin_cpu_supports("avx2");
  return has ? &loops : nullptr;
#else
  return nullptr;
#endif
}

const StretchRowLoops& BestRowLoops() {
  static const StretchRowLoops& best = Avx2RowLoops() ? *Avx2RowLoops() : PlainRowLoops();
  return best;
}

}  // namespace platform
