// The entropy-coded bit stream: bits packed most significant first, 0xFF bytes stuffed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace media::jpeg {

// Collects bits in a 64-bit word and writes the word out whenever it is full, eight bytes at
// once unless one of them is 0xFF. A byte 0xFF in the scan is followed by 0x00 so that no
// decoder takes it for a marker. Writing stops at `end`: once a byte would not fit, the writer
// only remembers that it overflowed.
//
// The coders copy the writer into a local for the length of a block, so that its fields stay
// in registers although the bytes it stores could alias anything.
class BitWriter {
 public:
  BitWriter(uint8_t* position, uint8_t* end) : m_position(position), m_end(end) {}

  // Appends the low `count` bits of `bits` (1..63; the bits above `count` must be zero).
  // Unchecked: the caller made sure that at least 16 bytes are left (see HasRoom).
  void Put(uint64_t bits, int count) { PutWith<false>(bits, count); }

  // The same for a caller that did not: every byte is checked against the end.
  void PutChecked(uint64_t bits, int count) { PutWith<true>(bits, count); }

  // True when at least `bytes` bytes are left.
  bool HasRoom(size_t bytes) const { return static_cast<size_t>(m_end - m_position) >= bytes; }

  // Completes the last byte with 1-bits and writes what is pending. False when the stream
  // did not fit.
  bool Finish() {
    int pending = 64 - m_free;
    const int pad = (8 - (pending & 7)) & 7;
    if (pad) {
      // A full word has no incomplete byte, so the pad always fits beside what is pending.
      m_bits = (m_bits << pad) | ((1u << pad) - 1);
      pending += pad;
    }
    if (pending > 0) {
      const uint64_t word = m_bits << (64 - pending);
      Written w = WriteStuffed(word, pending >> 3, m_position, m_end);
      m_position = w.position;
      m_overflow |= w.overflow;
    }
    m_bits = 0;
    m_free = 64;
    return !m_overflow;
  }

  bool Overflowed() const { return m_overflow; }
  uint8_t* Position() const { return m_position; }

 private:
  struct Written {
    uint8_t* position;
    bool overflow;
  };

  template <bool kChecked>
  void PutWith(uint64_t bits, int count) {
    m_free -= count;
    if (__builtin_expect(m_free >= 0, 1)) {
      // The shift stays below 64: a word is written out as soon as a code overflows it.
      m_bits = (m_bits << count) | bits;
      return;
    }
    // The word fills up: its last free bits take the top of the code, the rest stays.
    const int fit = count + m_free;
    const uint64_t word = (m_bits << fit) | (bits >> -m_free);
    WriteWord<kChecked>(word);
    m_free += 64;
    // Bits above the pending ones are left over and shift out before the word is written.
    m_bits = bits;
  }

  template <bool kChecked>
  void WriteWord(uint64_t word) {
    if (!kChecked && __builtin_expect(!HasByteFF(word), 1)) {
      const uint64_t big_endian = __builtin_bswap64(word);
      std::memcpy(m_position, &big_endian, 8);
      m_position += 8;
      return;
    }
    Written w = WriteStuffed(word, 8, m_position, m_end);
    m_position = w.position;
    m_overflow |= w.overflow;
  }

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

  uint64_t m_bits = 0;  // the low 64 - m_free bits are pending
  int m_free = 64;
  uint8_t* m_position;
  uint8_t* m_end;
  bool m_overflow = false;
};

}  // namespace media::jpeg
