// Huffman coding of one block with the size categories and value bits of all 64 coefficients
// worked out by AVX2 first, leaving only the table lookups and bit packing to the loop.
#include "media/jpeg/block_coder.h"

#if defined(__x86_64__)
#include <immintrin.h>

#include "media/jpeg/block_coder_inl.h"
#include "media/jpeg/jpeg_tables.h"

#define TAVIX_AVX2 __attribute__((target("avx2,bmi,bmi2")))

namespace media::jpeg {
namespace {

// Bit k set when v[k] (of 32 16-bit values in two vectors) is zero.
TAVIX_AVX2 inline uint32_t ZeroMask(__m256i a, __m256i b) {
  __m256i zero = _mm256_setzero_si256();
  __m256i bytes = _mm256_packs_epi16(_mm256_cmpeq_epi16(a, zero), _mm256_cmpeq_epi16(b, zero));
  // packs works per 128-bit lane; put the four quarters back in order.
  bytes = _mm256_permute4x64_epi64(bytes, _MM_SHUFFLE(3, 1, 2, 0));
  return static_cast<uint32_t>(_mm256_movemask_epi8(bytes));
}

// For 16 coefficients: the size category (held at the ten-bit limit) and the value bits that
// follow it, already cut to that many bits.
TAVIX_AVX2 inline void Prepare(__m256i v, uint16_t* size, uint16_t* value_bits) {
  v = _mm256_max_epi16(_mm256_min_epi16(v, _mm256_set1_epi16(kMaxAcMagnitude)),
                       _mm256_set1_epi16(-kMaxAcMagnitude));
  __m256i a = _mm256_abs_epi16(v);
  // All bits below the top bit of the magnitude: (1 << size) - 1.
  __m256i mask = _mm256_or_si256(a, _mm256_srli_epi16(a, 1));
  mask = _mm256_or_si256(mask, _mm256_srli_epi16(mask, 2));
  mask = _mm256_or_si256(mask, _mm256_srli_epi16(mask, 4));
  mask = _mm256_or_si256(mask, _mm256_srli_epi16(mask, 8));
  __m256i bits = _mm256_and_si256(_mm256_add_epi16(v, _mm256_srai_epi16(v, 15)), mask);
  // The size is the number of ones in the mask: counted per nibble, summed per 16 bits.
  const __m256i nibble_ones = _mm256_setr_epi8(0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4, 0, 1,
                                               1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4);
  const __m256i low_nibbles = _mm256_set1_epi8(0x0F);
  __m256i ones = _mm256_add_epi8(
      _mm256_shuffle_epi8(nibble_ones, _mm256_and_si256(mask, low_nibbles)),
      _mm256_shuffle_epi8(nibble_ones, _mm256_and_si256(_mm256_srli_epi16(mask, 4), low_nibbles)));
  __m256i sizes = _mm256_maddubs_epi16(ones, _mm256_set1_epi8(1));
  _mm256_store_si256(reinterpret_cast<__m256i*>(size), sizes);
  _mm256_store_si256(reinterpret_cast<__m256i*>(value_bits), bits);
}

// Codes one block into `out`, a writer the caller keeps in registers and made sure has
// kBlockRoom bytes left.
TAVIX_AVX2 __attribute__((always_inline)) inline void CodeRoomyBlock(
    BitWriter& out, const int16_t* zigzag, __m256i v0, __m256i v1, __m256i v2, __m256i v3,
    uint64_t zero, int* last_dc, const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  alignas(32) uint16_t size[64];
  alignas(32) uint16_t value_bits[64];
  Prepare(v0, size, value_bits);
  Prepare(v1, size + 16, value_bits + 16);
  Prepare(v2, size + 32, value_bits + 32);
  Prepare(v3, size + 48, value_bits + 48);

  CodeAc<false>(out, DcCode(zigzag[0], last_dc, dc), ~zero & ~uint64_t{1}, ac,
                [&size, &value_bits](int k) {
                  return Symbol{size[k], value_bits[k]};
                });
}

// Codes one block through `writer`, checking every byte close to the end of the destination.
TAVIX_AVX2 inline void CodeOneBlock(BitWriter& writer, const int16_t* zigzag, int* last_dc,
                                    const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  const __m256i* v = reinterpret_cast<const __m256i*>(zigzag);
  __m256i v0 = _mm256_loadu_si256(v), v1 = _mm256_loadu_si256(v + 1);
  __m256i v2 = _mm256_loadu_si256(v + 2), v3 = _mm256_loadu_si256(v + 3);
  uint64_t zero = ZeroMask(v0, v1) | static_cast<uint64_t>(ZeroMask(v2, v3)) << 32;
  if (!writer.HasRoom(kBlockRoom)) {
    CodeBlockWith<true>(writer, zigzag, ~zero, last_dc, dc, ac);
    return;
  }
  BitWriter out = writer;
  CodeRoomyBlock(out, zigzag, v0, v1, v2, v3, zero, last_dc, dc, ac);
  writer = out;
}

}  // namespace

TAVIX_AVX2 void EncodeBlockAvx2(BitWriter& writer, const int16_t* zigzag, int* last_dc,
                                const JpegHuffmanTable& dc, const JpegHuffmanTable& ac) {
  CodeOneBlock(writer, zigzag, last_dc, dc, ac);
}

TAVIX_AVX2 void EncodeUnitAvx2(BitWriter& writer, const int16_t (*blocks)[64], int* last_dc,
                               const UnitTables& tables) {
  if (!writer.HasRoom(6 * kBlockRoom)) {
    for (int b = 0; b < 6; ++b) {
      const int component = b < 4 ? 0 : b - 3;
      CodeOneBlock(writer, blocks[b], &last_dc[component],
                   component ? *tables.dc_chroma : *tables.dc_luma,
                   component ? *tables.ac_chroma : *tables.ac_luma);
    }
    return;
  }
  // One copy of the writer for the whole unit, in registers.
  BitWriter out = writer;
  for (int b = 0; b < 6; ++b) {
    const int component = b < 4 ? 0 : b - 3;
    const __m256i* v = reinterpret_cast<const __m256i*>(blocks[b]);
    __m256i v0 = _mm256_loadu_si256(v), v1 = _mm256_loadu_si256(v + 1);
    __m256i v2 = _mm256_loadu_si256(v + 2), v3 = _mm256_loadu_si256(v + 3);
    uint64_t zero = ZeroMask(v0, v1) | static_cast<uint64_t>(ZeroMask(v2, v3)) << 32;
    CodeRoomyBlock(out, blocks[b], v0, v1, v2, v3, zero, &last_dc[component],
                   component ? *tables.dc_chroma : *tables.dc_luma,
                   component ? *tables.ac_chroma : *tables.ac_luma);
  }
  writer = out;
}

}  // namespace media::jpeg

#endif  // __x86_64__
