// Bit-exact insertion of the extended header field.
#include "sim/camera/vol_extension.h"

#include <cstddef>

#include "media/decode/vol_header.h"

namespace sim {
namespace {

bool BitAt(const std::vector<uint8_t>& data, size_t bit) {
  return (data[bit / 8] >> (7 - bit % 8)) & 1u;
}

void PutBit(std::vector<uint8_t>* data, size_t bit, bool value) {
  if (value) (*data)[bit / 8] |= static_cast<uint8_t>(0x80u >> (bit % 8));
}

// A copy of `data` with `count` bits of `value` (most significant first) inserted at `at`.
std::vector<uint8_t> InsertBits(const std::vector<uint8_t>& data, size_t at, uint64_t value,
                                int count) {
  std::vector<uint8_t> out(data.size() + static_cast<size_t>(count) / 8, 0);
  size_t o = 0;
  for (size_t b = 0; b < at; ++b) PutBit(&out, o++, BitAt(data, b));
  for (int i = count - 1; i >= 0; --i) PutBit(&out, o++, (value >> i) & 1u);
  for (size_t b = at; b < data.size() * 8; ++b) PutBit(&out, o++, BitAt(data, b));
  return out;
}

}  // namespace

int InsertExtendedVolBits(std::vector<uint8_t>* bitstream) {
  std::vector<size_t> points;
  for (size_t i = 0; i + 4 <= bitstream->size(); ++i) {
    if (!media::IsVolStartCode(bitstream->data(), bitstream->size(), i)) continue;
    const auto header = media::ParseVolHeader(bitstream->data() + i, bitstream->size() - i);
    if (header && header->rectangular) points.push_back(i * 8 + header->extensionBit);
  }
  const uint64_t value = (uint64_t{kExtraFieldHigh} << 8) | kExtraFieldLow;
  // From the last header back, so the earlier insertion points stay where they are.
  for (auto it = points.rbegin(); it != points.rend(); ++it) {
    *bitstream = InsertBits(*bitstream, *it, value, static_cast<int>(media::kExtendedVolBits));
  }
  return static_cast<int>(points.size());
}

}  // namespace sim
