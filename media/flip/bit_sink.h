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
    if (count <= 0) return;
    m_word = (m_word << count) | (bits & (count == 32 ? 0xFFFFFFFFu : (1u << count) - 1));
    m_count += count;
    while (m_count >= 8) {
      m_count -= 8;
      m_out->push_back(static_cast<uint8_t>(m_word >> m_count));
    }
  }

  void PutBit(uint32_t bit) { Put(bit & 1u, 1); }

  // The stuffing that ends a picture before the next start code: a zero, then ones up to the
  // byte boundary (a whole byte when already on one).
  void StuffToByte() {
    PutBit(0);
    while (m_count != 0) PutBit(1);
  }

  bool Aligned() const { return m_count == 0; }

 private:
  std::vector<uint8_t>* m_out;
  uint64_t m_word = 0;  // the low m_count bits are still to be written
  int m_count = 0;
};

}  // namespace media::flip
