// Samples of a row of units from planar pictures with AVX2, sixteen at a time.
#include "media/jpeg/fetch_planes.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

#define TAVIX_AVX2 __attribute__((target("avx2")))

namespace media::jpeg {
namespace {

// Sixteen samples at `source` widened as WidenLuma / WidenChroma do: (s - offset) << 7,
// then the rounded high half of the product with the gain, clamped.
TAVIX_AVX2 inline __m256i Widen16(const uint8_t* source, __m256i offset, __m256i gain,
                                  __m256i add_back) {
  const __m256i s = _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
  __m256i v = _mm256_mulhrs_epi16(_mm256_slli_epi16(_mm256_sub_epi16(s, offset), 7), gain);
  v = _mm256_add_epi16(v, add_back);
  v = _mm256_min_epi16(_mm256_max_epi16(v, _mm256_setzero_si256()), _mm256_set1_epi16(255));
  return _mm256_sub_epi16(v, _mm256_set1_epi16(128));
}

enum class Plane { kLuma, kChroma };

TAVIX_AVX2 void FetchRow(const uint8_t* source, int real, int count, Plane plane, int16_t* out) {
  const bool luma = plane == Plane::kLuma;
  const __m256i offset = _mm256_set1_epi16(luma ? 16 : 128);
  const __m256i gain = _mm256_set1_epi16(luma ? 298 : 291);
  const __m256i add_back = _mm256_set1_epi16(luma ? 0 : 128);
  int x = 0;
  // Only whole groups of sixteen inside the row are read at once.
  for (; x + 16 <= real; x += 16) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                        Widen16(source + x, offset, gain, add_back));
  }
  for (; x < real; ++x) out[x] = luma ? WidenLuma(source[x]) : WidenChroma(source[x]);
  std::fill(out + real, out + count, out[real - 1]);
}

}  // namespace

TAVIX_AVX2 void FetchUnitRowAvx2(const PlanarPicture& picture, int unit_row,
                                 const UnitRowPlanes& planes) {
  ForEachUnitRowRow(picture, unit_row, planes,
                    [](const uint8_t* source, int real, int count, bool luma, int16_t* out) {
                      FetchRow(source, real, count, luma ? Plane::kLuma : Plane::kChroma, out);
                    });
}

}  // namespace media::jpeg

#endif  // __x86_64__
