// The window image's 3-byte pixels widened to the 4-byte words a display's surface holds, for
// the toolkit's fastest way to the screen.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// dst[i] = 0xFF000000 | red << 16 | green << 8 | blue of the blue, green, red bytes at
// src + 3 * i, for i < pixels: in memory blue, green, red, 0xFF. Reads src[0..3 * pixels) and
// writes dst[0..pixels) only.
using WidenRow = void (*)(uint32_t* dst, const uint8_t* src, size_t pixels);

// On every processor.
WidenRow PlainWidenRow();
// The AVX2 form, the same words; null when the processor has no AVX2.
WidenRow Avx2WidenRow();
// The fastest this processor has.
WidenRow BestWidenRow();

}  // namespace platform
