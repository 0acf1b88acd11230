// Planes to pixels, plainly and with AVX2.
#include "platform/window/planar_pixels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Defined only for x86 targets. Elsewhere Words32 and WordsAvx2 are not built, and
// Avx2PlanarWordsRow returns null.
#define TAVIX_PLANAR_AVX2 1
#endif

namespace platform {

namespace {

struct Bgr {
  uint8_t b, g, r;
};

inline uint8_t Clamped(int v) {
  return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The pixels of a row from this column on are worked out more finely (see the header).
inline size_t FineFrom(size_t width) {
  // A width of 640 gives min(640, 638) = 638, so the last two pixels are fine; 100 gives 96. Below
  // 16 the masked term is 0 and the whole row is fine. The result can be odd: 17 gives 15.
  return width < 2 ? 0 : std::min(width & ~size_t{15}, width - 2);
}

// The fixed-point factors of one precision (see the header).
struct Factors {
  // Each factor is scaled by 2 to the power `shift`, so one Convert serves both precisions.
  int luma, blueU, greenU, greenV, redV, shift;
};
// Six fractional bits keep the products small enough for the 16-bit lanes of Words32, which must
// use these same factors to match the plain path.
constexpr Factors kCoarse{74, 129, 25, 52, 102, 6};
constexpr Factors kFine{9535, 16531, 3203, 6660, 13074, 13};

// The shift rounds down and no rounding term is added, so the two precisions can differ by a step:
// y = 235 with cb = cr = 128 gives 74 * 219 >> 6 = 253 coarse, but 9535 * 219 >> 13 = 254 fine.
inline Bgr Convert(const Factors& f, int y, int cb, int cr) {
  const int l = f.luma * (y - 16);
  const int u = cb - 128;
  const int v = cr - 128;
  return {Clamped((l + f.blueU * u) >> f.shift),
          Clamped((l - f.greenU * u - f.greenV * v) >> f.shift),
          Clamped((l + f.redV * v) >> f.shift)};
}

// `x` and `fineFrom` both count from the start of the full row, even when only part of it is
// converted.
inline Bgr PixelOf(size_t x, size_t fineFrom, int y, int cb, int cr) {
  return Convert(x < fineFrom ? kCoarse : kFine, y, cb, cr);
}

// Blue lands in the lowest byte and the top byte is always 255, the same layout that Words32
// builds by interleaving.
inline uint32_t WordOf(Bgr p) {
  return 0xFF000000u | uint32_t{p.r} << 16 | uint32_t{p.g} << 8 | p.b;
}

// Pixels [from, pixels) of a row `pixels` long.
void WordsPlainFrom(size_t from, uint32_t* dst, const uint8_t* y, const uint8_t* cb,
                    const uint8_t* cr, size_t pixels) {
  // Taken from the full row length, not from what is left after `from`; otherwise a tail finished
  // here would switch precision at the wrong column.
  const size_t fineFrom = FineFrom(pixels);
  for (size_t x = from; x < pixels; ++x)
    dst[x] = WordOf(PixelOf(x, fineFrom, y[x], cb[x / 2], cr[x / 2]));
}

void WordsPlain(uint32_t* dst, const uint8_t* y, const uint8_t* cb, const uint8_t* cr,
                size_t pixels) {
  WordsPlainFrom(0, dst, y, cb, cr, pixels);
}

#ifdef TAVIX_PLANAR_AVX2

// 32 pixels from x (even), the chroma terms worked out once for the 16 samples that two
// neighbouring pixels share, then each spread over its two pixels. Every sum fits 16 bits
// except blue's largest, whose saturation still clamps to 255 as the wider sum would.
__attribute__((target("avx2"))) inline void Words32(uint32_t* dst, const uint8_t* y,
                                                    const uint8_t* cb, const uint8_t* cr,
                                                    size_t x) {
  const __m256i k16 = _mm256_set1_epi16(16);
  const __m256i k128 = _mm256_set1_epi16(128);
  const __m256i luma = _mm256_set1_epi16(kCoarse.luma);
  const __m256i blueU = _mm256_set1_epi16(kCoarse.blueU);
  const __m256i greenU = _mm256_set1_epi16(kCoarse.greenU);
  const __m256i greenV = _mm256_set1_epi16(kCoarse.greenV);
  const __m256i redV = _mm256_set1_epi16(kCoarse.redV);
  const __m256i opaque = _mm256_set1_epi8(-1);
  // Sixteen chroma samples starting at x / 2 cover 32 pixels. With an odd x each sample would be
  // spread over the wrong pair.
  const __m256i u = _mm256_sub_epi16(
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cb + x / 2))), k128);
  const __m256i v = _mm256_sub_epi16(
      _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(cr + x / 2))), k128);
  // Quarters 0, 2, 1, 3: unpacking each half with itself then gives pixels 0-15 and 16-31.
  const __m256i bu = _mm256_permute4x64_epi64(_mm256_mullo_epi16(u, blueU), 0xD8);
  // Both green terms are added up first and subtracted from luma together; the sum stays between
  // -9856 and 9779.
  const __m256i guv = _mm256_permute4x64_epi64(
      _mm256_add_epi16(_mm256_mullo_epi16(u, greenU), _mm256_mullo_epi16(v, greenV)), 0xD8);
  const __m256i rv = _mm256_permute4x64_epi64(_mm256_mullo_epi16(v, redV), 0xD8);
  const __m256i y8 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(y + x));
  const __m256i l0 = _mm256_mullo_epi16(
      _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm256_castsi256_si128(y8)), k16), luma);
  const __m256i l1 = _mm256_mullo_epi16(
      _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm256_extracti128_si256(y8, 1)), k16), luma);
  // Only blue needs the saturating add: its extreme is 74 * 239 + 129 * 127 = 34069, which is held
  // at 32767 and, shifted by 6, is 511, still clamped to 255.
  const __m256i b0 =
      _mm256_srai_epi16(_mm256_adds_epi16(l0, _mm256_unpacklo_epi16(bu, bu)), kCoarse.shift);
  const __m256i b1 =
      _mm256_srai_epi16(_mm256_adds_epi16(l1, _mm256_unpackhi_epi16(bu, bu)), kCoarse.shift);
  const __m256i g0 =
      _mm256_srai_epi16(_mm256_sub_epi16(l0, _mm256_unpacklo_epi16(guv, guv)), kCoarse.shift);
  const __m256i g1 =
      _mm256_srai_epi16(_mm256_sub_epi16(l1, _mm256_unpackhi_epi16(guv, guv)), kCoarse.shift);
  const __m256i r0 =
      _mm256_srai_epi16(_mm256_add_epi16(l0, _mm256_unpacklo_epi16(rv, rv)), kCoarse.shift);
  const __m256i r1 =
      _mm256_srai_epi16(_mm256_add_epi16(l1, _mm256_unpackhi_epi16(rv, rv)), kCoarse.shift);
  // Clamped to bytes; each half holds pixels 0-7 and 16-23, then 8-15 and 24-31.
  const __m256i b = _mm256_packus_epi16(b0, b1);
  const __m256i g = _mm256_packus_epi16(g0, g1);
  const __m256i r = _mm256_packus_epi16(r0, r1);
  // Bytes are paired as blue-green and red-opaque, then those pairs are interleaved as 16-bit
  // units, giving blue, green, red, 255 in memory for each pixel.
  const __m256i bgLow = _mm256_unpacklo_epi8(b, g);
  const __m256i bgHigh = _mm256_unpackhi_epi8(b, g);
  const __m256i raLow = _mm256_unpacklo_epi8(r, opaque);
  const __m256i raHigh = _mm256_unpackhi_epi8(r, opaque);
  const __m256i w0 = _mm256_unpacklo_epi16(bgLow, raLow);    // 0-3 | 8-11
  const __m256i w1 = _mm256_unpackhi_epi16(bgLow, raLow);    // 4-7 | 12-15
  const __m256i w2 = _mm256_unpacklo_epi16(bgHigh, raHigh);  // 16-19 | 24-27
  const __m256i w3 = _mm256_unpackhi_epi16(bgHigh, raHigh);  // 20-23 | 28-31
  __m256i* out = reinterpret_cast<__m256i*>(dst + x);
  // The unpacks work within 128-bit halves, so each register holds two separate runs of four
  // pixels. Selector 0x20 joins the low halves (0-3 with 4-7) and 0x31 the high ones (8-11 with
  // 12-15), restoring row order.
  _mm256_storeu_si256(out, _mm256_permute2x128_si256(w0, w1, 0x20));
  _mm256_storeu_si256(out + 1, _mm256_permute2x128_si256(w0, w1, 0x31));
  _mm256_storeu_si256(out + 2, _mm256_permute2x128_si256(w2, w3, 0x20));
  _mm256_storeu_si256(out + 3, _mm256_permute2x128_si256(w2, w3, 0x31));
}

__attribute__((target("avx2"))) void WordsAvx2(uint32_t* dst, const uint8_t* y, const uint8_t* cb,
                                               const uint8_t* cr, size_t pixels) {
  const size_t fineFrom = FineFrom(pixels);
  // The overlapping last turn starts at fineFrom - 32, which would wrap around for a smaller
  // value.
  if (fineFrom < 32) {
    WordsPlain(dst, y, cb, cr, pixels);
    return;
  }
  size_t x = 0;
  for (; x + 32 <= fineFrom; x += 32) Words32(dst, y, cb, cr, x);
  // The last coarse pixels again with the turn before, ending as near the fine ones as an
  // even start allows: writing a pixel twice writes the same word.
  if (x < fineFrom) {
    // For a width of 640 the loop stops at 608, and this turn covers 606 to 637, right up to
    // fineFrom = 638. For a width of 49, fineFrom is 47, so the turn covers 14 to 45 and the plain
    // code finishes from 46, still coarse there. No turn writes at or past fineFrom.
    x = (fineFrom - 32) & ~size_t{1};
    Words32(dst, y, cb, cr, x);
    x += 32;
  }
  WordsPlainFrom(x, dst, y, cb, cr, pixels);
}

#endif  // TAVIX_PLANAR_AVX2

// Whether `count` rows of `length` bytes, `stride` apart, fit in `size` bytes.
bool RowsFit(size_t size, size_t stride, size_t count, size_t length) {
  // The last row needs only `length` bytes, not a full stride. With stride 8, length 6 and 3 rows,
  // 22 bytes are enough: (22 - 6) / 8 = 2, while 21 gives 1 and fails. Dividing avoids the
  // overflow that stride * count could have. `length` must be above zero, as PlanesConsistent
  // ensures, so that the stride divided by is too.
  if (count == 0) return true;
  if (stride < length || size < length) return false;
  return (size - length) / stride >= count - 1;
}

}  // namespace

PlanarWordsRow PlainPlanarWordsRow() {
  return WordsPlain;
}

PlanarWordsRow Avx2PlanarWordsRow() {
#ifdef TAVIX_PLANAR_AVX2
  // The target attribute lets WordsAvx2 be compiled into a program built for older processors, so
  // the processor is asked at run time, once, before the function is handed out.
  static const bool has = __builtin_cpu_supports("avx2");
  return has ? WordsAvx2 : nullptr;
#else
  return nullptr;
#endif
}

PlanarWordsRow BestPlanarWordsRow() {
  static const PlanarWordsRow best =
      Avx2PlanarWordsRow() ? Avx2PlanarWordsRow() : PlainPlanarWordsRow();
  return best;
}

bool PlanesConsistent(const PlanarPicture& p) {
  if (p.width <= 0 || p.height <= 0 || !p.y || !p.cb || !p.cr) return false;
  const size_t width = static_cast<size_t>(p.width);
  // Rounded up because an odd last column or row still has its own chroma sample: a 5 x 3 picture
  // needs 3 x 2 samples.
  const size_t chromaWidth = (width + 1) / 2;
  const size_t chromaRows = (static_cast<size_t>(p.height) + 1) / 2;
  return RowsFit(p.ySize, p.yStride, static_cast<size_t>(p.height), width) &&
         RowsFit(p.cbSize, p.chromaStride, chromaRows, chromaWidth) &&
         RowsFit(p.crSize, p.chromaStride, chromaRows, chromaWidth);
}

// `strideWords` counts 32-bit words, not bytes. The sizes in `p` are not looked at here, so the
// planes must have passed PlanesConsistent, and `dst` must have room for ShownHeight() rows.
void PlanarToWords(const PlanarPicture& p, uint32_t* dst, size_t strideWords) {
  const PlanarWordsRow row = BestPlanarWordsRow();
  const int shown = p.ShownHeight();
  for (int m = 0; m < shown; ++m) {
    const size_t plane = static_cast<size_t>(p.PlaneRowShownAt(m));
    // Two neighbouring plane rows share one chroma row, so the halving applies to the plane's row
    // number and not to the output row `m`.
    const size_t chroma = (plane / 2) * p.chromaStride;
    row(dst + static_cast<size_t>(m) * strideWords, p.y + plane * p.yStride, p.cb + chroma,
        p.cr + chroma, static_cast<size_t>(p.width));
  }
}

// Converts only `part`, clipped to the picture, and leaves the rest of `bitmap` untouched. The
// bitmap must already have the picture's shown size; otherwise nothing is written, which is why
// PlacePlanes resizes it beforehand.
void PlanarToBgr(const PlanarPicture& p, const Rect& part, Bitmap& bitmap) {
  const Rect r = Intersect(part, Rect{0, 0, p.width, p.ShownHeight()});
  if (r.IsEmpty() || bitmap.width != p.width || bitmap.height != p.ShownHeight()) return;
  for (int m = r.top; m < r.bottom; ++m) {
    const size_t plane = static_cast<size_t>(p.PlaneRowShownAt(m));
    const uint8_t* y = p.y + plane * p.yStride;
    const uint8_t* cb = p.cb + (plane / 2) * p.chromaStride;
    const uint8_t* cr = p.cr + (plane / 2) * p.chromaStride;
    uint8_t* out = bitmap.Row(m) + static_cast<size_t>(r.left) * 3;
    // Based on the picture's width rather than the part's, so a pixel gets the same value whether
    // it is converted alone or with the whole row. Pieces drawn at different times therefore join
    // without a seam.
    const size_t fineFrom = FineFrom(static_cast<size_t>(p.width));
    for (int x = r.left; x < r.right; ++x, out += 3) {
      const Bgr px = PixelOf(static_cast<size_t>(x), fineFrom, y[x], cb[x / 2], cr[x / 2]);
      out[0] = px.b;
      out[1] = px.g;
      out[2] = px.r;
    }
  }
}

}  // namespace platform
