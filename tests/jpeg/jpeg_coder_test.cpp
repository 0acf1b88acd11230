// The block coders on crafted coefficient blocks, against bit strings built here symbol by
// symbol: runs of zeros with ZRL, full blocks without EOB, and values past the ten-bit limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/jpeg/bit_writer.h"
#include "media/jpeg/block_coder.h"
#include "media/jpeg/jpeg_encoder.h"
#include "media/jpeg/jpeg_tables.h"

namespace {

using media::JpegEncoder;
using media::JpegHuffmanTable;

// Checks the block coders bit for bit against a slow model of JPEG entropy coding that works on
// strings of '0' and '1'. Each crafted block goes through ExpectedBits, which joins Huffman codes
// and value bits, and Pack, which turns the string into bytes. The same coefficients then go
// through each available coder and a BitWriter, with the luminance and the chrominance tables. The
// model takes its codes from the encoder's own tables, so it tests how symbols are formed and
// written, not the tables themselves.
std::string Bits(uint32_t value, int count) {
  std::string s;
  for (int i = count - 1; i >= 0; --i) s += ((value >> i) & 1) ? '1' : '0';
  return s;
}

// The number of bits in the magnitude: 0 for 0, 1 for -1, 9 for -300 (256 to 511), 10 for 1023.
int Category(int v) {
  int bits = 0;
  for (int m = v < 0 ? -v : v; m; m >>= 1) ++bits;
  return bits;
}

// A length of 0 marks a symbol without a code; it would add no bits and shift the rest unnoticed,
// hence the check.
std::string Code(const JpegHuffmanTable& t, int symbol) {
  EXPECT_GT(t.length[symbol], 0) << symbol;
  return Bits(t.code[symbol], t.length[symbol]);
}

// Negative values are sent as the low bits of v - 1, so they start with a 0: -1 in one bit is 0,
// and -35 in six bits is 28, or 011100.
std::string Value(int v, int size) {
  return Bits(static_cast<uint32_t>(v < 0 ? v - 1 : v), size);
}

// The bits of one block in zigzag order, with AC values past 1023 held at the limit.
std::string ExpectedBits(const int (&zigzag)[64], int last_dc, const JpegHuffmanTable& dc,
                         const JpegHuffmanTable& ac) {
  // Only the difference from the previous DC is coded, and it is not held at 1023: a DC of -1024
  // after 40 gives -1064, which takes category 11.
  int diff = zigzag[0] - last_dc;
  std::string s = Code(dc, Category(diff)) + Value(diff, Category(diff));
  int run = 0;
  for (int k = 1; k < 64; ++k) {
    int v = std::max(-1023, std::min(1023, zigzag[k]));
    if (v == 0) {
      ++run;
      continue;
    }
    // A symbol has four bits for the run, so each 16 zeros need a ZRL first. With only coefficient
    // 63 set, 62 zeros become three ZRL and a run of 14; the value 7 then makes the symbol 14 * 16
    // + 3.
    for (; run >= 16; run -= 16) s += Code(ac, 0xF0);
    s += Code(ac, run * 16 + Category(v)) + Value(v, Category(v));
    run = 0;
  }
  // Trailing zeros of any number become one EOB, without ZRL. A non-zero coefficient 63 leaves run
  // at 0, and the block ends without EOB.
  if (run) s += Code(ac, 0x00);
  return s;
}

// Bytes of a bit string: 1-bits complete the last byte, 0xFF is followed by 0x00.
std::vector<uint8_t> Pack(std::string bits) {
  while (bits.size() % 8) bits += '1';
  std::vector<uint8_t> out;
  for (size_t i = 0; i < bits.size(); i += 8) {
    out.push_back(static_cast<uint8_t>(std::stoi(bits.substr(i, 8), nullptr, 2)));
    if (out.back() == 0xFF) out.push_back(0);
  }
  return out;
}

struct Block {
  const char* what;
  int zigzag[64];
};

std::vector<Block> Blocks() {
  std::vector<Block> blocks;
  auto add = [&](const char* what, auto fill) {
    // The empty braces zero all 64 coefficients, so a fill sets just the ones it needs.
    Block b = {what, {}};
    fill(b.zigzag);
    blocks.push_back(b);
  };
  add("DC only", [](int* z) { z[0] = 5; });
  add("negative DC, one AC", [](int* z) { z[0] = -300, z[1] = -1; });
  add("last coefficient only: three ZRL and no EOB", [](int* z) { z[63] = 7; });
  add("runs of 15, 16, 17 and 32 zeros", [](int* z) {
    z[16] = 1, z[33] = -2, z[51] = 3, z[63] = 0;
    z[0] = 1000;
  });
  add("sixteen zeros then the last coefficient", [](int* z) { z[46] = 9, z[63] = -9; });
  add("every coefficient non-zero", [](int* z) {
    // Magnitudes stay within 1 to 1023, so nothing is clamped and no run or EOB appears.
    for (int k = 0; k < 64; ++k) z[k] = (k % 2 ? -1 : 1) * (1 + (k * 37) % 1023);
  });
  add("values past the ten-bit limit", [](int* z) {
    z[0] = -1024, z[1] = 1023, z[2] = 1024, z[3] = -1024, z[5] = 2047, z[9] = -4000;
  });
  add("largest magnitudes everywhere", [](int* z) {
    for (int k = 0; k < 64; ++k) z[k] = k % 3 ? 1023 : -1023;
  });
  return blocks;
}

TEST(JpegBlockCoder, CodesMatchTheirBitsInBothForms) {
  JpegEncoder encoder;
  encoder.Init(100);
  const JpegHuffmanTable* tables[2][2] = {
      {&encoder.Huffman(JpegEncoder::kDcLuminance), &encoder.Huffman(JpegEncoder::kAcLuminance)},
      {&encoder.Huffman(JpegEncoder::kDcChrominance),
       &encoder.Huffman(JpegEncoder::kAcChrominance)}};
  using Coder = void (*)(media::jpeg::BitWriter&, const int16_t*, int*, const JpegHuffmanTable&,
                         const JpegHuffmanTable&);
  // The plain coder takes natural order, the vector one the zigzag order its transform leaves.
  struct Form {
    Coder code;
    bool zigzag;
  };
  std::vector<Form> coders = {{media::jpeg::EncodeBlock, false}};
#if defined(__x86_64__)
  // Without vector support on the running machine only the plain coder is tested.
  if (encoder.UsesVectorCode()) coders.push_back({media::jpeg::EncodeBlockAvx2, true});
#endif
  for (const Block& block : Blocks()) {
    for (int component = 0; component < 2; ++component) {
      const JpegHuffmanTable& dc = *tables[component][0];
      const JpegHuffmanTable& ac = *tables[component][1];
      std::vector<uint8_t> expected = Pack(ExpectedBits(block.zigzag, 40, dc, ac));
      int16_t natural[64], zigzag[64];
      for (int k = 0; k < 64; ++k) {
        natural[media::jpeg::kZigzagToNatural[k]] = static_cast<int16_t>(block.zigzag[k]);
        zigzag[k] = static_cast<int16_t>(block.zigzag[k]);
      }
      for (size_t c = 0; c < coders.size(); ++c) {
        SCOPED_TRACE(testing::Message()
                     << block.what << ", component " << component << ", coder " << c);
        // Roomy, and then exactly as long as the block, where every byte is checked.
        for (size_t capacity : {size_t{4096}, expected.size()}) {
          std::vector<uint8_t> out(capacity);
          media::jpeg::BitWriter writer(out.data(), out.data() + out.size());
          // Must equal the 40 given to ExpectedBits, and starts anew for each call because the
          // coder overwrites it.
          int last_dc = 40;
          coders[c].code(writer, coders[c].zigzag ? zigzag : natural, &last_dc, dc, ac);
          // Finish has to come before Position is read, since the expected bytes include the
          // padded last one.
          ASSERT_TRUE(writer.Finish());
          // The next block's predictor is the DC as given, even -1024, not a clamped value.
          EXPECT_EQ(last_dc, block.zigzag[0]);
          out.resize(static_cast<size_t>(writer.Position() - out.data()));
          EXPECT_EQ(out, expected) << capacity;
        }
      }
    }
  }
}

}  // namespace
