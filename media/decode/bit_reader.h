// A most-significant-bit-first reader over a byte range, for MPEG-4 header fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace media {

// Reads fields of up to 32 bits; a read past the end fails and leaves the reader at the end,
// so a truncated header is noticed instead of read from memory that is not there.
class BitReader {
 public:
  BitReader(const uint8_t* data, size_t size) : m_data(data), m_bits(size * 8) {}

  bool Read(int count, uint32_t* value) {
    if (count < 0 || count > 32 || m_bits - m_pos < static_cast<size_t>(count)) {
      m_pos = m_bits;
      return false;
    }
    uint32_t v = 0;
    for (int i = 0; i < count; ++i, ++m_pos) {
      v = (v << 1) | ((m_data[m_pos >> 3] >> (7 - (m_pos & 7))) & 1u);
    }
    *value = v;
    return true;
  }

  bool Skip(size_t count) {
    if (m_bits - m_pos < count) {
      m_pos = m_bits;
      return false;
    }
    m_pos += count;
    return true;
  }

  size_t Position() const { return m_pos; }

 private:
  const uint8_t* m_data;
  size_t m_bits;
  size_t m_pos = 0;
};

}  // namespace media
