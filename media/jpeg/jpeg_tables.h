// The standard baseline tables every JPEG decoder knows: quantisation, Huffman and zigzag.
#pragma once

#include <cstdint>

namespace media::jpeg {

// Natural (row-major) index of the k-th coefficient in zigzag order.
extern const uint8_t kZigzagToNatural[64];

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
