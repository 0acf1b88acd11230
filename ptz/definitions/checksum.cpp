// The twelve checksum methods that dome protocols close their commands with.
#include "ptz/definitions/checksum.h"

#include <algorithm>
#include <array>

namespace ptz {

uint8_t Checksum(uint32_t method, std::span<const uint8_t> bytes, int first, int last) {
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(bytes.size()));
  const bool covered = from <= to;
  uint32_t sum = 0;
  uint8_t exclusive = 0;
  for (int64_t i = from; i <= to; ++i) {
    sum += bytes[static_cast<size_t>(i - 1)];
    exclusive ^= bytes[static_cast<size_t>(i - 1)];
  }
  const uint8_t low = static_cast<uint8_t>(sum);
  switch (method) {
    case 1:
    case 2:
    case 10:
      return covered ? static_cast<uint8_t>(255 - low) : 255;
    case 3:
      return covered ? static_cast<uint8_t>(256 - low) : 0;
    case 4:
      return covered ? exclusive : 0;
    case 5:
    case 6:
      return covered ? low : 0;
    case 7:
      return covered ? static_cast<uint8_t>(low % 128) : 0;
    case 8:
      return covered ? static_cast<uint8_t>(255 - exclusive) : 255;
    case 9:
      return covered ? static_cast<uint8_t>(32 - low) : 32;
    case 11:
      // A bit is set when an even number of the covered bytes have it set.
      return covered ? static_cast<uint8_t>(~exclusive) : 255;
    case 12:
      return covered ? static_cast<uint8_t>(low ^ 0xA5) : 165;
    default:
      return 0;
  }
}

uint8_t SumByte(const PtzProtocol& definition, std::span<const uint8_t, kCommandBytes> bytes,
                int position) {
  if (!definition.m_checksum) return 0;
  // The checksum is taken while the command is being built, so its own position and everything
  // after it are still 0; recomputing it for another preset must see the bytes the same way.
  std::array<uint8_t, kCommandBytes> before{};
  const int kept = std::clamp(position - 1, 0, kCommandBytes);
  std::copy_n(bytes.begin(), kept, before.begin());
  const int64_t last = int64_t{position} - definition.m_checksumSubtract;
  return Checksum(definition.m_checksum->m_method, before, definition.m_checksumFirst,
                  static_cast<int>(std::clamp<int64_t>(last, -1, kCommandBytes)));
}

}  // namespace ptz
