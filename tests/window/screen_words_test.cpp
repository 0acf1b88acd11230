// Widening the window image's pixels to the display's words: every form gives the same words,
// in the right byte order, and writes no word past the row.
#include "platform/window/screen_words.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(ScreenWords, EveryFormWidensEachPixelAndNoFurther) {
  constexpr size_t kCanary = 16;
  std::vector<std::pair<const char*, platform::WidenRow>> forms = {
      {"plain", platform::PlainWidenRow()}};
  if (platform::WidenRow avx2 = platform::Avx2WidenRow()) forms.push_back({"avx2", avx2});
  for (size_t pixels : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{11}, size_t{12},
                        size_t{13}, size_t{20}, size_t{31}, size_t{855}, size_t{1000}}) {
    // Exactly the row's bytes, so that a read past them shows under the address sanitizer.
    std::vector<uint8_t> row(pixels * 3);
    for (size_t i = 0; i < row.size(); ++i) row[i] = static_cast<uint8_t>(i * 37 + 5);
    for (const auto& [name, widen] : forms) {
      std::vector<uint32_t> words(pixels + kCanary, 0x12345678u);
      widen(words.data(), row.data(), pixels);
      for (size_t i = 0; i < pixels; ++i) {
        const uint8_t* p = row.data() + 3 * i;  // blue, green, red
        const uint32_t expected = 0xFF000000u | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0];
        ASSERT_EQ(words[i], expected) << name << " pixel " << i << " of " << pixels;
      }
      for (size_t i = pixels; i < words.size(); ++i)
        ASSERT_EQ(words[i], 0x12345678u) << name << " wrote past " << pixels;
    }
  }
}

}  // namespace
