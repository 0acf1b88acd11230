// Colour conversion of a row of units with AVX2 multiply-adds instead of table lookups.
#include "media/jpeg/sample_planes.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include <algorithm>

#define TAVIX_AVX2 __attribute__((target("avx2")))

namespace media::jpeg {
namespace {

// The same sums as the colour tables: 16-bit fixed point, rounding half and the chroma
// offset of 128 folded in.
constexpr int32_t kHalf = 1 << 15;
constexpr int32_t kChromaOffset = (128 << 16) + kHalf - 1;

inline int16_t LumaOf(const uint8_t* p) {
  return static_cast<int16_t>(((19595 * p[2] + 38470 * p[1] + 7471 * p[0] + kHalf) >> 16) - 128);
}
inline int16_t CbOf(const uint8_t* p) {
  return static_cast<int16_t>(
      ((-11059 * p[2] - 21709 * p[1] + 32768 * p[0] + kChromaOffset) >> 16) - 128);
}
inline int16_t CrOf(const uint8_t* p) {
  return static_cast<int16_t>(((32768 * p[2] - 27439 * p[1] - 5329 * p[0] + kChromaOffset) >> 16) -
                              128);
}

// Byte selections that spread four pixels (blue, green, red at 3i, 3i + 1, 3i + 2 of a lane)
// into pairs of 16-bit samples, one pair per 32-bit element.
#define TAVIX_PAIRS(a, b)                                                                         \
  _mm256_broadcastsi128_si256(_mm_setr_epi8(a, -1, b, -1, 3 + a, -1, 3 + b, -1, 6 + a, -1, 6 + b, \
                                            -1, 9 + a, -1, 9 + b, -1))

// A pair of 16-bit constants for _mm256_madd_epi16: `low` multiplies the first sample.
TAVIX_AVX2 inline __m256i Weights(int low, int high) {
  return _mm256_set1_epi32(static_cast<int32_t>((static_cast<uint32_t>(high) << 16) |
                                                (static_cast<uint32_t>(low) & 0xFFFF)));
}

struct Converter {
  __m256i blue_green, red_green, blue_blue, green_blue, red_red;
  __m256i y_bg, y_rg, cb_rg, cb_bb, cr_gb, cr_rr;
  __m256i half, chroma_offset;

  TAVIX_AVX2 Converter() {
    blue_green = TAVIX_PAIRS(0, 1);
    red_green = TAVIX_PAIRS(2, 1);
    blue_blue = TAVIX_PAIRS(0, 0);
    green_blue = TAVIX_PAIRS(1, 0);
    red_red = TAVIX_PAIRS(2, 2);
    // 38470 does not fit a signed 16-bit weight, so green is weighed twice by half of it;
    // 32768 is 16384 twice.
    y_bg = Weights(7471, 19235);
    y_rg = Weights(19595, 19235);
    cb_rg = Weights(-11059, -21709);
    cb_bb = Weights(16384, 16384);
    cr_gb = Weights(-27439, -5329);
    cr_rr = Weights(16384, 16384);
    half = _mm256_set1_epi32(kHalf);
    chroma_offset = _mm256_set1_epi32(kChromaOffset);
  }

  // Eight pixels: four at p (low lane) and four at p + 12 (high lane). Reads 28 bytes.
  TAVIX_AVX2 static __m256i Load8(const uint8_t* p) {
    __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 12));
    return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
  }

  TAVIX_AVX2 __m256i Dot(__m256i pixels, __m256i select_a, __m256i weights_a, __m256i select_b,
                         __m256i weights_b, __m256i offset) const {
    __m256i a = _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, select_a), weights_a);
    __m256i b = _mm256_madd_epi16(_mm256_shuffle_epi8(pixels, select_b), weights_b);
    return _mm256_add_epi32(_mm256_add_epi32(a, b), offset);
  }

  // Luma of the 16 pixels in a (pixels 0..7) and b (8..15), level-shifted, to out[0..15].
  TAVIX_AVX2 void Luma16(__m256i a, __m256i b, int16_t* out) const {
    __m256i y0 = _mm256_srli_epi32(Dot(a, blue_green, y_bg, red_green, y_rg, half), 16);
    __m256i y1 = _mm256_srli_epi32(Dot(b, blue_green, y_bg, red_green, y_rg, half), 16);
    __m256i y = _mm256_permute4x64_epi64(_mm256_packus_epi32(y0, y1), _MM_SHUFFLE(3, 1, 2, 0));
    y = _mm256_sub_epi16(y, _mm256_set1_epi16(128));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), y);
  }

  // The high 16 bits of the even elements of a (pixels 0..7) and b (8..15), in order, as
  // eight 16-bit values less 128.
  TAVIX_AVX2 static __m128i EvenHighHalves(__m256i a, __m256i b) {
    const __m256i take_a = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(2, 3, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1));
    const __m256i take_b = _mm256_broadcastsi128_si256(
        _mm_setr_epi8(-1, -1, -1, -1, 2, 3, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1));
    // Low lane: pixels 0, 2, 8, 10; high lane: 4, 6, 12, 14.
    __m256i v = _mm256_or_si256(_mm256_shuffle_epi8(a, take_a), _mm256_shuffle_epi8(b, take_b));
    __m128i mixed = _mm_unpacklo_epi32(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
    return _mm_sub_epi16(mixed, _mm_set1_epi16(128));
  }

  // Cb and Cr of the eight even pixels among the 16 in a and b, to cb[0..7] and cr[0..7].
  TAVIX_AVX2 void Chroma16(__m256i a, __m256i b, int16_t* cb, int16_t* cr) const {
    __m128i cb8 = EvenHighHalves(Dot(a, red_green, cb_rg, blue_blue, cb_bb, chroma_offset),
                                 Dot(b, red_green, cb_rg, blue_blue, cb_bb, chroma_offset));
    __m128i cr8 = EvenHighHalves(Dot(a, green_blue, cr_gb, red_red, cr_rr, chroma_offset),
                                 Dot(b, green_blue, cr_gb, red_red, cr_rr, chroma_offset));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cb), cb8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(cr), cr8);
  }
};

}  // namespace

TAVIX_AVX2 void ConvertUnitRowAvx2(const SourcePicture& picture, int unit_row,
                                   const UnitRowPlanes& planes) {
  const Converter converter;
  const int width = picture.width;
  const int chroma_real = (width + 1) / 2;
  // A group of 16 pixels reads 52 bytes from its start, so the last 2 pixels of a row and
  // what follows the last whole group are done one by one.
  const int vector_end = width >= 18 ? ((width - 18) / 16 + 1) * 16 : 0;

  for (int i = 0; i < 16; ++i) {
    int y = std::min(unit_row * 16 + i, picture.height - 1);
    const uint8_t* src =
        picture.pixels + static_cast<size_t>(picture.height - 1 - y) * picture.stride;
    int16_t* luma = planes.y + i * planes.luma_stride;
    const bool chroma_row = (i & 1) == 0;
    int16_t* cb = planes.cb + (i / 2) * planes.chroma_stride;
    int16_t* cr = planes.cr + (i / 2) * planes.chroma_stride;

    // Sixteen pixels at a time, read as two groups of eight (52 bytes from the start).
    if (chroma_row) {
      for (int x = 0; x < vector_end; x += 16) {
        __m256i a = Converter::Load8(src + 3 * x), b = Converter::Load8(src + 3 * x + 24);
        converter.Luma16(a, b, luma + x);
        converter.Chroma16(a, b, cb + x / 2, cr + x / 2);
      }
    } else {
      for (int x = 0; x < vector_end; x += 16) {
        converter.Luma16(Converter::Load8(src + 3 * x), Converter::Load8(src + 3 * x + 24),
                         luma + x);
      }
    }
    for (int x = vector_end; x < width; ++x) luma[x] = LumaOf(src + 3 * x);
    std::fill(luma + width, luma + planes.luma_stride, luma[width - 1]);
    if (!chroma_row) continue;
    for (int j = vector_end / 2; j < chroma_real; ++j) {
      cb[j] = CbOf(src + 6 * j);
      cr[j] = CrOf(src + 6 * j);
    }
    if (chroma_real < planes.chroma_stride) {
      const uint8_t* last = src + 3 * (width - 1);
      std::fill(cb + chroma_real, cb + planes.chroma_stride, CbOf(last));
      std::fill(cr + chroma_real, cr + planes.chroma_stride, CrOf(last));
    }
  }
}

}  // namespace media::jpeg

#endif  // __x86_64__
