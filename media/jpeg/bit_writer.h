// The entropy-coded bit stream: bits packed most significant first, 0xFF bytes stuffed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace media::jpeg {

// Collects bits in a 64-bit word; Flush writes the complete bytes after each code. A byte 0xFF
// in the scan is followed by 0x00 so that no decoder takes it for a marker. Writing stops at
// `end`: once a byte would not fit, the writer only remembers that it overflowed.
//
// The coders copy the writer into a local for the length of a block, so that its fields stay
// in registers although the bytes it stores could alias anything.
class BitWriter {
 public:
  BitWriter(uint8_t* position, uint8_t* end) : m_position(position), m_end(end) {}

  // Appends the low `count` bits of `bits` (1..31; the bits above `count` must be zero). At
  // most 63 bits may be pending before the next Flush.
  void Put(uint32_t bits, int count) {
    m_bits = (m_bits << count) | bits;
    m_count += count;
  }

  // Writes the complete bytes of what is pending; up to 7 bits stay behind.
  void Flush() {
    if (m_end - m_position >= 8) {
      FlushWithRoom();
      return;
    }
    const int bytes = m_count >> 3;
    Written w = WriteStuffed(Word(), bytes, m_position, m_end);
    m_position = w.position;
    m_overflow |= w.overflow;
    m_count -= 8 * bytes;
  }

  // Flush for a caller that made sure at least 8 bytes are left.
  void FlushWithRoom() {
    const int bytes = m_count >> 3;
    const uint64_t word = Word();
    if (__builtin_expect(HasByteFF(word), 0)) {
      Written w = WriteStuffed(word, bytes, m_position, m_end);
      m_position = w.position;
      m_overflow |= w.overflow;
    } else {
      // All eight bytes are stored; those beyond `bytes` are overwritten by the next ones.
      const uint64_t big_endian = __builtin_bswap64(word);
      std::memcpy(m_position, &big_endian, 8);
      m_position += bytes;
    }
    m_count -= 8 * bytes;
  }

  // True when at least `bytes` bytes are left.
  bool HasRoom(size_t bytes) const { return static_cast<size_t>(m_end - m_position) >= bytes; }

  // Completes the last byte with 1-bits and writes it. False when the stream did not fit.
  bool Finish() {
    const int pad = (8 - (m_count & 7)) & 7;
    if (pad) Put((1u << pad) - 1, pad);
    Flush();
    return !m_overflow;
  }

  bool Overflowed() const { return m_overflow; }
  uint8_t* Position() const { return m_position; }

 private:
  struct Written {
    uint8_t* position;
    bool overflow;
  };

  // The pending bits at the top of a word, zeros below (the double shift allows a count of 0).
  // The byte that holds the last incomplete bits ends in a zero bit, so only complete bytes
  // can be 0xFF.
  uint64_t Word() const { return (m_bits << 1) << (63 - m_count); }

  // True when a byte of `word` is 0xFF, that is when that byte of ~word is zero.
  static bool HasByteFF(uint64_t word) {
    return ((~word - 0x0101010101010101ull) & word & 0x8080808080808080ull) != 0;
  }

  // The first `bytes` bytes of `word`, each 0xFF followed by 0x00, as far as they fit.
  static Written WriteStuffed(uint64_t word, int bytes, uint8_t* position, uint8_t* end) {
    bool overflow = false;
    for (int i = 0; i < bytes; ++i) {
      const uint8_t byte = static_cast<uint8_t>(word >> (56 - 8 * i));
      for (int n = byte == 0xFF ? 2 : 1, b = byte; n > 0; --n, b = 0) {
        if (position == end) {
          overflow = true;
        } else {
          *position++ = static_cast<uint8_t>(b);
        }
      }
    }
    return {position, overflow};
  }

  uint64_t m_bits = 0;  // the low m_count bits are pending
  int m_count = 0;
  uint8_t* m_position;
  uint8_t* m_end;
  bool m_overflow = false;
};

}  // namespace media::jpeg
