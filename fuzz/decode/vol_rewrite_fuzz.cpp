// Fuzzes the video object layer header reader and the in-place removal of the 40 extended
// header bits: the bytes the decoder is handed must read as the input without those bits,
// and Restore must give the input back.
//
// Input: the first byte says how many bytes before the header the read starts; the rest is
// searched for headers.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "media/decode/vol_header.h"
#include "media/decode/vol_rewrite.h"

namespace {

bool BitAt(const uint8_t* p, size_t bit) {
  return (p[bit / 8] >> (7 - bit % 8)) & 1u;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  const size_t lead = data[0];
  std::vector<uint8_t> bytes(data + 1, data + size);
  const std::vector<uint8_t> original = bytes;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (!media::IsVolStartCode(bytes.data(), bytes.size(), i)) continue;
    const auto header = media::ParseVolHeader(bytes.data() + i, bytes.size() - i);
    if (!header || !header->rectangular) continue;
    if (header->extensionBit > (bytes.size() - i) * 8) std::abort();
    if (header->width < 0 || header->width > 8191 || header->height < 0 || header->height > 8191) {
      std::abort();
    }
    const size_t bit = i * 8 + header->extensionBit;
    const size_t first = i >= lead ? i - lead : 0;
    media::VolBitRemoval removal;
    if (!removal.Apply(bytes.data(), bytes.size(), first, bit)) {
      if (bytes != original) std::abort();
      continue;
    }
    // Bit k of what the decoder reads is bit k of the input from `first` on, skipping the 40.
    const size_t start = removal.Start();
    for (size_t k = 0; k < (bytes.size() - start) * 8; ++k) {
      const size_t from = first * 8 + k;
      const size_t source = from < bit ? from : from + media::kExtendedVolBits;
      if (BitAt(bytes.data() + start, k) != BitAt(original.data(), source)) std::abort();
    }
    removal.Restore();
    if (bytes != original) std::abort();
  }
  return 0;
}
