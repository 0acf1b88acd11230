// Widening 3-byte pixels to 4-byte words, plainly and with AVX2.
#include "platform/window/screen_words.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define TAVIX_WIDEN_AVX2 1
#endif

namespace platform {

namespace {

void WidenPlain(uint32_t* dst, const uint8_t* src, size_t pixels) {
  for (size_t i = 0; i < pixels; ++i, src += 3)
    dst[i] = 0xFF000000u | uint32_t{src[2]} << 16 | uint32_t{src[1]} << 8 | src[0];
}

#ifdef TAVIX_WIDEN_AVX2

__attribute__((target("avx2"))) void WidenAvx2(uint32_t* dst, const uint8_t* src, size_t pixels) {
  // Each half takes four pixels (12 bytes) from a 16-byte read and spreads them over four
  // words; the fourth byte of each word is then set. A read takes 4 bytes past its pixels,
  // so the loop stops while 4 pixels' worth remain and leaves them to the plain form.
  const __m256i spread = _mm256_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1,  //
                                          0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  size_t i = 0;
  for (; i + 12 <= pixels; i += 8) {
    const __m256i both = _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i))),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 3 * i + 12)), 1);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i),
                        _mm256_or_si256(_mm256_shuffle_epi8(both, spread), opaque));
  }
  WidenPlain(dst + i, src + 3 * i, pixels - i);
}

#endif  // TAVIX_WIDEN_AVX2

}  // namespace

WidenRow PlainWidenRow() {
  return WidenPlain;
}

WidenRow Avx2WidenRow() {
#ifdef TAVIX_WIDEN_AVX2
  static const bool has = __builtin_cpu_supports("avx2");
  return has ? WidenAvx2 : nullptr;
#else
  return nullptr;
#endif
}

WidenRow BestWidenRow() {
  static const WidenRow best = Avx2WidenRow() ? Avx2WidenRow() : PlainWidenRow();
  return best;
}

}  // namespace platform
