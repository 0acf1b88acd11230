// The reference encoder: one pixel, one coefficient and one bit at a time, with real divisions
// and the classic 24-bit bit accumulator.
#include "reference_jpeg.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/jpeg/jpeg_tables.h"

namespace jpegref {
namespace {

using media::jpeg::HuffmanDefinition;
using media::jpeg::kZigzagToNatural;

// The arrays are indexed by symbol, not by code order. A size of 0 means the table has no code for
// that symbol.
struct Codes {
  uint32_t code[256] = {};
  int size[256] = {};
};

// JPEG Annex C: the list of code sizes, then the codes, then ordered by symbol.
Codes MakeCodes(const HuffmanDefinition& definition) {
  std::vector<int> huffsize;
  for (int l = 1; l <= 16; ++l) {
    for (int i = 0; i < definition.bits[l]; ++i) huffsize.push_back(l);
  }
  std::vector<uint32_t> huffcode(huffsize.size());
  uint32_t code = 0;
  size_t k = 0;
  int si = huffsize.empty() ? 0 : huffsize[0];
  // Codes of one length are consecutive numbers, and moving to the next length appends a zero bit.
  // Lengths 2, 3, 3 give 00, 010, 011.
  while (k < huffsize.size()) {
    while (k < huffsize.size() && huffsize[k] == si) huffcode[k++] = code++;
    code <<= 1;
    ++si;
  }
  Codes codes;
  for (size_t i = 0; i < huffsize.size(); ++i) {
    codes.code[definition.values[i]] = huffcode[i];
    codes.size[definition.values[i]] = huffsize[i];
  }
  return codes;
}

class Output {
 public:
  void Byte(int b) { bytes.push_back(static_cast<uint8_t>(b)); }
  void Word(int w) {
    Byte(w >> 8);
    Byte(w & 0xFF);
  }
  // Bits enter an accumulator left-aligned at bit 23; whole bytes leave from bits 16..23.
  void Bits(uint32_t code, int size) {
    // The mask matters for negative values, which arrive as value - 1 with all upper bits set: -3
    // comes in as -4 with size 2 and leaves as 00.
    uint32_t buffer = code & ((1u << size) - 1);
    m_count += size;
    // At most 7 bits are left over from the previous call, so even a 16-bit code brings the count
    // to 23 and still fits in the 24 bits.
    buffer <<= 24 - m_count;
    buffer |= m_buffer;
    while (m_count >= 8) {
      int c = static_cast<int>((buffer >> 16) & 0xFF);
      Byte(c);
      // A zero byte follows each 0xFF of coded data, so that a decoder does not take it for a
      // marker. Headers go through Byte and Word directly and must not get this stuffing.
      if (c == 0xFF) Byte(0);
      buffer <<= 8;
      m_count -= 8;
    }
    m_buffer = buffer;
  }
  void FlushBits() {
    // Seven ones complete a partly filled byte, and the ones left over are dropped below. With 3
    // bits waiting, one byte leaves and 2 ones are discarded; with none waiting, nothing is
    // written.
    Bits(0x7F, 7);
    m_buffer = 0;
    m_count = 0;
  }
  std::vector<uint8_t> bytes;

 private:
  uint32_t m_buffer = 0;
  int m_count = 0;
};

// The result is both the size part of the Huffman symbol and the number of raw bits sent after it:
// 0 gives 0, -5 gives 3.
int Category(int value) {
  int magnitude = std::abs(value), bits = 0;
  while (magnitude) {
    ++bits;
    magnitude >>= 1;
  }
  return bits;
}

// The fast integer AAN transform, one line at a time.
void Line(long* d, int step) {
  // The constants are fractions of 256, so 181 is about 0.707. The shift rounds negative products
  // down, not towards zero (-1 times 181 gives -1), and the output bytes depend on that.
  auto mul = [](long v, long c) { return (v * c) >> 8; };
  long x[8];
  // Step 1 walks along a row and step 8 down a column. The results keep the AAN scale factors,
  // which the divisors in Encode remove.
  for (int i = 0; i < 8; ++i) x[i] = d[i * step];
  long tmp0 = x[0] + x[7], tmp7 = x[0] - x[7], tmp1 = x[1] + x[6], tmp6 = x[1] - x[6];
  long tmp2 = x[2] + x[5], tmp5 = x[2] - x[5], tmp3 = x[3] + x[4], tmp4 = x[3] - x[4];
  long tmp10 = tmp0 + tmp3, tmp13 = tmp0 - tmp3, tmp11 = tmp1 + tmp2, tmp12 = tmp1 - tmp2;
  long out[8];
  out[0] = tmp10 + tmp11;
  out[4] = tmp10 - tmp11;
  long z1 = mul(tmp12 + tmp13, 181);
  out[2] = tmp13 + z1;
  out[6] = tmp13 - z1;
  tmp10 = tmp4 + tmp5;
  tmp11 = tmp5 + tmp6;
  tmp12 = tmp6 + tmp7;
  long z5 = mul(tmp10 - tmp12, 98);
  long z2 = mul(tmp10, 139) + z5;
  long z4 = mul(tmp12, 334) + z5;
  long z3 = mul(tmp11, 181);
  long z11 = tmp7 + z3, z13 = tmp7 - z3;
  out[5] = z13 + z2;
  out[3] = z13 - z2;
  out[1] = z11 + z4;
  out[7] = z11 - z4;
  for (int i = 0; i < 8; ++i) d[i * step] = out[i];
}

}  // namespace

std::vector<uint8_t> Encode(const uint8_t* source, size_t stride, int width, int height,
                            int quality) {
  if (width < 1 || height < 1) return {};
  if (quality < 1) quality = 1;
  if (quality > 100) quality = 100;
  // Quality 50 gives 100 percent of the standard tables, 25 gives 200, and 100 gives 0, where the
  // clamp below turns every step into 1.
  int scale = quality < 50 ? 5000 / quality : 200 - quality * 2;
  int qtable[2][64];
  int divisor[2][64];
  const uint8_t* standard[2] = {media::jpeg::kStdLuminanceQuant, media::jpeg::kStdChrominanceQuant};
  for (int t = 0; t < 2; ++t) {
    for (int i = 0; i < 64; ++i) {
      int q = std::clamp((standard[t][i] * scale + 50) / 100, 1, 255);
      auto s = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16); };
      long a = std::lround(16384 * s(i / 8) * s(i % 8));
      qtable[t][i] = q;
      // The factor a has 14 fractional bits; shifting by only 11 leaves the extra factor 8 of the
      // two transform passes in the divisor. For i = 0 and q = 16 this is (262144 + 1024) >> 11 =
      // 128. Even the smallest case, i = 63 with q = 1, gives 1, so no division by zero follows.
      divisor[t][i] = static_cast<int>((a * q + 1024) >> 11);
    }
  }
  const HuffmanDefinition* definitions[4] = {
      &media::jpeg::kDcLuminanceHuffman, &media::jpeg::kAcLuminanceHuffman,
      &media::jpeg::kDcChrominanceHuffman, &media::jpeg::kAcChrominanceHuffman};
  Codes codes[4];
  for (int t = 0; t < 4; ++t) codes[t] = MakeCodes(*definitions[t]);

  Output out;
  out.Word(0xFFD8);
  const int app0[] = {0xFF, 0xE0, 0x00, 0x10, 0x4A, 0x46, 0x49, 0x46, 0x00,
                      0x01, 0x01, 0x01, 0x01, 0x2C, 0x01, 0x2C, 0x00, 0x00};
  for (int b : app0) out.Byte(b);
  for (int t = 0; t < 2; ++t) {
    out.Word(0xFFDB);
    out.Word(0x43);
    out.Byte(t);
    for (int k = 0; k < 64; ++k) out.Byte(qtable[t][kZigzagToNatural[k]]);
  }
  out.Word(0xFFC0);
  out.Word(0x11);
  out.Byte(8);
  out.Word(height);
  out.Word(width);
  const int components[] = {3, 1, 0x22, 0, 2, 0x11, 1, 3, 0x11, 1};
  for (int b : components) out.Byte(b);
  const int dht_ids[4] = {0x00, 0x10, 0x01, 0x11};
  for (int t = 0; t < 4; ++t) {
    out.Word(0xFFC4);
    // The length counts itself (2), the table id (1), the 16 code counts and then the symbols.
    out.Word(19 + definitions[t]->count);
    out.Byte(dht_ids[t]);
    for (int l = 1; l <= 16; ++l) out.Byte(definitions[t]->bits[l]);
    for (int i = 0; i < definitions[t]->count; ++i) out.Byte(definitions[t]->values[i]);
  }
  const int sos[] = {0xFF, 0xDA, 0x00, 0x0C, 0x03, 0x01, 0x00,
                     0x02, 0x11, 0x03, 0x11, 0x00, 0x3F, 0x00};
  for (int b : sos) out.Byte(b);

  // Each component predicts its DC value from its own previous block, across the whole scan.
  int predictor[3] = {0, 0, 0};
  auto pixel = [&](int x, int y) {
    // Beyond the right edge and below the bottom the last real pixel is repeated; picture row
    // y is memory row height - 1 - y.
    x = std::min(x, width - 1);
    // The clamp must come before the flip: with height 10, y = 15 becomes 9, which is memory row
    // 0.
    y = std::min(y, height - 1);
    return source + static_cast<size_t>(height - 1 - y) * stride + 3 * static_cast<size_t>(x);
  };
  auto code_block = [&](long* block, int component, const int* div) {
    long dct[64];
    std::copy(block, block + 64, dct);
    // Rows go before columns. Each pass drops low bits, so the other order could change the
    // coefficients.
    for (int r = 0; r < 8; ++r) Line(dct + 8 * r, 1);
    for (int c = 0; c < 8; ++c) Line(dct + c, 8);
    int coef[64];
    for (int i = 0; i < 64; ++i) {
      long c = dct[i], d = div[i];
      // Rounds halves away from zero, the same for both signs: with d = 128, 64 gives 1 and -64
      // gives -1, while 63 gives 0.
      coef[i] = static_cast<int>(c >= 0 ? (c + d / 2) / d : -((-c + d / 2) / d));
    }
    const Codes& dc = codes[component == 0 ? 0 : 2];
    const Codes& ac = codes[component == 0 ? 1 : 3];
    int diff = coef[0] - predictor[component];
    predictor[component] = coef[0];
    int size = Category(diff);
    out.Bits(dc.code[size], dc.size[size]);
    if (size) out.Bits(static_cast<uint32_t>(diff < 0 ? diff - 1 : diff), size);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
      int v = coef[kZigzagToNatural[k]];
      if (v == 0) {
        ++run;
        continue;
      }
      // Ten bits is all the baseline AC tables can code.
      v = std::clamp(v, -1023, 1023);
      // Symbol 0xF0 stands for sixteen zeros. A run of 35 sends it twice and leaves 3 for the next
      // symbol. It is sent only when a nonzero value follows.
      while (run > 15) {
        out.Bits(ac.code[0xF0], ac.size[0xF0]);
        run -= 16;
      }
      size = Category(v);
      out.Bits(ac.code[run * 16 + size], ac.size[run * 16 + size]);
      out.Bits(static_cast<uint32_t>(v < 0 ? v - 1 : v), size);
      run = 0;
    }
    // The end-of-block symbol replaces trailing zeros, so a block whose last coefficient is
    // nonzero gets none.
    if (run > 0) out.Bits(ac.code[0], ac.size[0]);
  };

  for (int my = 0; my < (height + 15) / 16; ++my) {
    for (int mx = 0; mx < (width + 15) / 16; ++mx) {
      long y[4][64], cb[64], cr[64];
      for (int py = 0; py < 16; ++py) {
        for (int px = 0; px < 16; ++px) {
          const uint8_t* p = pixel(mx * 16 + px, my * 16 + py);
          long b = p[0], g = p[1], r = p[2];
          int block = (py / 8) * 2 + px / 8;
          y[block][(py % 8) * 8 + px % 8] =
              ((19595 * r + 38470 * g + 7471 * b + 32768) >> 16) - 128;
          if (px % 2 == 0 && py % 2 == 0) {
            int i = (py / 2) * 8 + px / 2;
            // The weights sum to 0, so grey gives exactly 0. The constant is 128 * 65536 + 32767;
            // with 32768 instead, pure blue would reach 256 before the subtraction.
            cb[i] = ((-11059 * r - 21709 * g + 32768 * b + 8421375) >> 16) - 128;
            cr[i] = ((32768 * r - 27439 * g - 5329 * b + 8421375) >> 16) - 128;
          }
        }
      }
      // The block order must follow the sampling factors in the frame header: four luma blocks,
      // then one Cb and one Cr.
      for (int b = 0; b < 4; ++b) code_block(y[b], 0, divisor[0]);
      code_block(cb, 1, divisor[1]);
      code_block(cr, 2, divisor[1]);
    }
  }
  out.FlushBits();
  out.Word(0xFFD9);
  return out.bytes;
}

}  // namespace jpegref
