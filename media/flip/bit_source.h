// A most-significant-bit-first reader over one picture's bytes that can look ahead, for the
// variable-length codes of MPEG-4 macroblocks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media::flip {

// Bits past the end read as zero when looked at; taking them marks the reader as overrun, so
// a truncated picture is noticed once, at the end of a macroblock or a header, instead of
// being read from memory that is not there.
class BitSource {
 public:
  BitSource(const uint8_t* data, size_t size) : m_data(data), m_size(size), m_bits(size * 8) {}

  // The next `count` (0..32) bits, without taking them.
  uint32_t Peek(int count) const {
    if (count <= 0) return 0;
    uint64_t window = 0;
    size_t byte = m_pos >> 3;
    for (int i = 0; i < 5; ++i, ++byte) {
      window = (window << 8) | (byte < m_size ? m_data[byte] : 0u);
    }
    const int shift = 40 - static_cast<int>(m_pos & 7) - count;
    return static_cast<uint32_t>((window >> shift) & ((uint64_t{1} << count) - 1));
  }

  void Skip(size_t count) {
    if (m_bits - m_pos < count) {
      m_pos = m_bits;
      m_overrun = true;
      return;
    }
    m_pos += count;
  }

  uint32_t Read(int count) {
    const uint32_t value = Peek(count);
    Skip(static_cast<size_t>(count < 0 ? 0 : count));
    return value;
  }

  bool Overrun() const { return m_overrun; }
  size_t Position() const { return m_pos; }
  size_t Left() const { return m_bits - m_pos; }
  // Bits up to the next byte boundary; a whole byte when already on one, as the stuffing
  // before a resynchronisation marker always takes at least one bit.
  int ToByteBoundary() const { return 8 - static_cast<int>(m_pos & 7); }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_bits;
  size_t m_pos = 0;
  bool m_overrun = false;
};

}  // namespace media::flip
