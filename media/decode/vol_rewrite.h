// Taking the 40 extra bits out of an extended video object layer header in place, and putting
// the bytes back afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

#include "media/decode/vol_header.h"

namespace media {

// The recorder's extended headers carry 40 bits that libxvidcore would read as the fields that
// follow the picture size. Removing exactly 40 bits (5 bytes) keeps every later bit at its
// byte position, so only the bytes from the read start up to the removed bits move: they go
// forward by 5 bytes and the decoder is started 5 bytes later. The overwritten bytes are kept
// here and written back by Restore, so the caller's payload is as it was.
class VolBitRemoval {
 public:
  // The most bytes one removal moves: a header's fields before the extra bits take at most
  // 29 bytes, plus what precedes the header in the same read.
  static constexpr size_t kMaxMovedBytes = 64;
  static constexpr size_t kShift = kExtendedVolBits / 8;

  VolBitRemoval() = default;
  VolBitRemoval(const VolBitRemoval&) = delete;
  VolBitRemoval& operator=(const VolBitRemoval&) = delete;
  ~VolBitRemoval() { Restore(); }

  // Removes bits [bit, bit + 40) of data[0..size) (bit counted from data[0]) for a read that
  // starts at byte `first`. Returns false, changing nothing, when the bits lie before `first`,
  // reach past the end, or more than kMaxMovedBytes would move.
  bool Apply(uint8_t* data, size_t size, size_t first, size_t bit);

  // Writes back what Apply overwrote; does nothing when nothing was applied.
  void Restore();

  bool Applied() const { return m_data != nullptr; }
  // Where the decoder's read starts after Apply: first + 5.
  size_t Start() const { return m_first + kShift; }

 private:
  uint8_t* m_data = nullptr;
  size_t m_first = 0;
  size_t m_count = 0;
  uint8_t m_saved[kMaxMovedBytes + 1] = {};
};

}  // namespace media
