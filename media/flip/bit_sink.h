// A most-significant-bit-first writer that appends to a byte vector, for the rewritten picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace media::flip {

class BitSink {
 public:
  explicit BitSink(std::vector<uint8_t>* out) : m_out(out) {}

  // Appends the low `count` (0..32) bits of `bits`.
  void Put(uint32_t bits, int count) {
    for (int i = count - 1; i >= 0; --i) PutBit((bits >> i) & 1u);
  }

  void PutBit(uint32_t bit) {
    m_byte = static_cast<uint8_t>((m_byte << 1) | (bit & 1u));
    if (++m_count == 8) {
      m_out->push_back(m_byte);
      m_byte = 0;
      m_count = 0;
    }
  }

  // The stuffing that ends a picture before the next start code: a zero, then ones up to the
  // byte boundary (a whole byte when already on one).
  void StuffToByte() {
    PutBit(0);
    while (m_count != 0) PutBit(1);
  }

  bool Aligned() const { return m_count == 0; }

 private:
  std::vector<uint8_t>* m_out;
  uint8_t m_byte = 0;
  int m_count = 0;
};

}  // namespace media::flip
