// Moves the header bytes over the 40 extra bits and back.
#include "media/decode/vol_rewrite.h"

#include <cstring>

namespace media {

bool VolBitRemoval::Apply(uint8_t* data, size_t size, size_t first, size_t bit) {
  Restore();
  if (data == nullptr || first > size || bit / 8 < first || size * 8 < kExtendedVolBits ||
      bit > size * 8 - kExtendedVolBits) {
    return false;
  }
  const size_t byte = bit / 8;
  const unsigned keep = static_cast<unsigned>(bit % 8);  // high bits of `byte` that stay
  const size_t whole = byte - first;                     // bytes moved as they are
  const size_t count = whole + (keep != 0 ? 1 : 0);      // bytes overwritten
  if (count > kMaxMovedBytes) return false;

  std::memcpy(m_saved, data + first + kShift, count);
  if (keep != 0) {
    // The byte after the removed bits takes the kept high bits of `byte` in front of its own
    // low bits; it is computed before the move, which may overwrite `byte`.
    const uint8_t high = static_cast<uint8_t>(0xFFu << (8 - keep));
    const uint8_t merged =
        static_cast<uint8_t>((data[byte] & high) | (data[byte + kShift] & ~high));
    std::memmove(data + first + kShift, data + first, whole);
    data[byte + kShift] = merged;
  } else {
    std::memmove(data + first + kShift, data + first, whole);
  }
  m_data = data;
  m_first = first;
  m_count = count;
  return true;
}

void VolBitRemoval::Restore() {
  if (m_data == nullptr) return;
  std::memcpy(m_data + m_first + kShift, m_saved, m_count);
  m_data = nullptr;
  m_count = 0;
}

}  // namespace media
