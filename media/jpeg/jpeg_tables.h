// The standard baseline tables every JPEG decoder knows: quantisation, Huffman and zigzag.
#pragma once

#include <cstdint>

namespace media::jpeg {

// Natural (row-major) index of the k-th coefficient in zigzag order.
inline constexpr uint8_t kZigzagToNatural[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,  12, 19, 26, 33, 40, 48,
    41, 34, 27, 20, 13, 6,  7,  14, 21, 28, 35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23,
    30, 37, 44, 51, 58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

// Luminance and chrominance quantisation tables (JPEG Annex K, tables K.1 and K.2), natural
// order, before quality scaling.
extern const uint8_t kStdLuminanceQuant[64];
extern const uint8_t kStdChrominanceQuant[64];

// A Huffman table as it travels in a DHT segment: code counts per length (index 0 unused) and
// the symbols in code order.
struct HuffmanDefinition {
  uint8_t bits[17];
  uint8_t values[162];
  int count;  // number of symbols, the sum of bits[1..16]
};

// Annex K tables K.3 to K.6.
extern const HuffmanDefinition kDcLuminanceHuffman;
extern const HuffmanDefinition kDcChrominanceHuffman;
extern const HuffmanDefinition kAcLuminanceHuffman;
extern const HuffmanDefinition kAcChrominanceHuffman;

}  // namespace media::jpeg
