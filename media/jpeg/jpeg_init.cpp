// JpegEncoder::Init: the quantisation divisors, colour products and Huffman codes.
#include <algorithm>
#include <cmath>

#include "media/jpeg/jpeg_encoder.h"
#include "media/jpeg/jpeg_tables.h"

namespace media {
namespace {

// Codes and lengths by symbol from the counts per length and the symbol list: codes of one
// length are consecutive, and each longer length continues from the doubled next code.
JpegHuffmanTable BuildHuffmanTable(const jpeg::HuffmanDefinition& definition) {
  JpegHuffmanTable table = {};
  std::copy(std::begin(definition.bits), std::end(definition.bits), table.bits);
  std::copy(definition.values, definition.values + definition.count, table.huffval);
  table.count = definition.count;
  uint32_t code = 0;
  int k = 0;
  for (int length = 1; length <= 16; ++length) {
    for (int i = 0; i < definition.bits[length]; ++i, ++k) {
      uint8_t symbol = definition.values[k];
      table.code[symbol] = code;
      table.length[symbol] = static_cast<uint8_t>(length);
      const uint32_t size = symbol & 15;
      table.sized[symbol] = {code << size, static_cast<uint32_t>(length) + size};
      ++code;
    }
    code <<= 1;
  }
  return table;
}

// The scale of DCT output (row, column) of the fast integer transform, in units of 1/16384:
// the transform leaves each output multiplied by s(row) * s(column), s(0) = 1 and
// s(k) = sqrt(2) * cos(k * pi / 16).
int AanScale(int row, int column) {
  auto s = [](int k) { return k == 0 ? 1.0 : std::sqrt(2.0) * std::cos(k * M_PI / 16.0); };
  return static_cast<int>(std::lround(16384.0 * s(row) * s(column)));
}

void ScaleQuantTable(const uint8_t* standard, uint32_t scale, uint8_t* table, uint16_t* divisors) {
  for (int i = 0; i < 64; ++i) {
    long value = (static_cast<long>(standard[i]) * scale + 50) / 100;
    value = std::clamp(value, 1L, 255L);
    table[i] = static_cast<uint8_t>(value);
    divisors[i] = static_cast<uint16_t>((AanScale(i / 8, i % 8) * value + 1024) >> 11);
  }
}

}  // namespace

void JpegEncoder::Init(int quality) {
  quality = std::clamp(quality, 1, 100);
  m_quality = static_cast<uint16_t>(quality);
  m_scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
  ScaleQuantTable(jpeg::kStdLuminanceQuant, m_scale, m_luminanceTable, m_luminanceDivisors);
  ScaleQuantTable(jpeg::kStdChrominanceQuant, m_scale, m_chrominanceTable, m_chrominanceDivisors);

  // 16-bit fixed point; the chroma tables carry 128 << 16 plus just under one half, so that
  // the sums need no further offset and stay positive.
  constexpr int32_t kHalf = 1 << 15;
  constexpr int32_t kChromaOffset = (128 << 16) + kHalf - 1;
  for (int v = 0; v < 256; ++v) {
    m_colourTables[kRy][v] = 19595 * v;
    m_colourTables[kGy][v] = 38470 * v;
    m_colourTables[kBy][v] = 7471 * v + kHalf;
    m_colourTables[kRcb][v] = -11059 * v;
    m_colourTables[kGcb][v] = -21709 * v;
    m_colourTables[kBcb][v] = 32768 * v + kChromaOffset;
    m_colourTables[kGcr][v] = -27439 * v;
    m_colourTables[kBcr][v] = -5329 * v;
  }

  m_huffman[kDcLuminance] = BuildHuffmanTable(jpeg::kDcLuminanceHuffman);
  m_huffman[kAcLuminance] = BuildHuffmanTable(jpeg::kAcLuminanceHuffman);
  m_huffman[kDcChrominance] = BuildHuffmanTable(jpeg::kDcChrominanceHuffman);
  m_huffman[kAcChrominance] = BuildHuffmanTable(jpeg::kAcChrominanceHuffman);
  m_initialised = true;
}

}  // namespace media
