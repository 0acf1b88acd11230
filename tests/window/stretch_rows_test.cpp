// The smooth stretch's row loops: the AVX2 form gives the plain form's bytes, both stay within
// one of a bilinear scaling worked out directly, and neither writes outside its destination.
#include "platform/window/stretch_rows.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/window/stretch.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes that change sharply from one to the next, where a wrong pair or weight shows.
Bytes Noise(size_t n, uint32_t seed) {
  Bytes b(n);
  for (uint8_t& v : b) {
    seed = seed * 1664525u + 1013904223u;
    v = static_cast<uint8_t>(seed >> 24);
  }
  return b;
}

platform::Bitmap NoisePicture(int width, int height, uint32_t seed) {
  platform::Bitmap b;
  b.Resize(width, height);
  b.pixels = Noise(b.pixels.size(), seed);
  return b;
}

// The loops to compare: the plain form always, the AVX2 form where the processor has it.
std::vector<std::pair<const char*, const platform::StretchRowLoops*>> AllLoops() {
  std::vector<std::pair<const char*, const platform::StretchRowLoops*>> all = {
      {"plain", &platform::PlainRowLoops()}};
  if (const platform::StretchRowLoops* avx2 = platform::Avx2RowLoops())
    all.push_back({"avx2", avx2});
  return all;
}

// Bilinear scaling worked out for one destination pixel in floating point: the point under
// its centre, the four source pixels around it (the outer ones repeated past the edges), one
// rounding at the end. The weights are the 256ths the stretch works in.
double ReferenceByte(const platform::Bitmap& b, int dx, int dy, int w, int h, int k) {
  const auto place = [](int i, int n, int m, int* index, double* fraction) {
    const platform::Tap tap = platform::SourceTap(i, n, m);
    *index = tap.index;
    *fraction = tap.weight / 256.0;
  };
  int sx, sy;
  double fx, fy;
  place(dx, w, b.width, &sx, &fx);
  place(dy, h, b.height, &sy, &fy);
  const int sx1 = std::min(sx + 1, b.width - 1), sy1 = std::min(sy + 1, b.height - 1);
  // Shown row r is memory row height - 1 - r.
  const auto at = [&](int x, int y) { return double(b.Row(b.height - 1 - y)[x * 3 + k]); };
  const double top = at(sx, sy) * (1 - fx) + at(sx1, sy) * fx;
  const double bottom = at(sx, sy1) * (1 - fx) + at(sx1, sy1) * fx;
  return top * (1 - fy) + bottom * fy;
}

TEST(StretchRowLoops, BlendRowsAgreeAtEveryWeightAndLengthAndWriteNoFurther) {
  constexpr size_t kCanary = 40;
  const Bytes upper = Noise(300, 1), lower = Noise(300, 2);
  for (size_t n : {size_t{0}, size_t{1}, size_t{31}, size_t{32}, size_t{33}, size_t{95},
                   size_t{256}, size_t{300}}) {
    for (int weight = 0; weight < 256; ++weight) {
      Bytes expected(n);
      for (size_t k = 0; k < n; ++k)
        expected[k] =
            static_cast<uint8_t>((upper[k] * (256 - weight) + lower[k] * weight + 128) >> 8);
      for (const auto& [name, loops] : AllLoops()) {
        Bytes dst(n + kCanary, 0xA5);
        loops->blendRows(dst.data(), upper.data(), lower.data(), n, weight);
        ASSERT_EQ(Bytes(dst.begin(), dst.begin() + n), expected)
            << name << " n " << n << " weight " << weight;
        ASSERT_EQ(Bytes(dst.begin() + n, dst.end()), Bytes(kCanary, 0xA5))
            << name << " wrote past n " << n << " weight " << weight;
      }
    }
  }
}

// One source row scaled across to many widths, up and down: the same bytes from every form,
// each the blend of its two source pixels, nothing written past the row.
TEST(StretchRowLoops, AcrossAgreesWithThePairsItPlansAndWritesNoFurther) {
  constexpr size_t kCanary = 40;
  const struct {
    int source, destination;
  } cases[] = {{352, 855}, {352, 1000}, {176, 854}, {176, 177}, {352, 352}, {320, 933},
               {7, 23},    {2, 8},      {1, 5},     {352, 200}, {352, 40},  {720, 1000},
               {352, 330}, {352, 300},  {352, 280}, {352, 260}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.source) + " -> " + std::to_string(c.destination));
    const Bytes row = Noise(static_cast<size_t>(c.source) * 3 + platform::kAcrossSourcePadding, 7);
    platform::AcrossPlan plan;
    platform::PlanAcross(&plan, 0, static_cast<size_t>(c.destination), 0, c.destination, c.source);
    const size_t bytes = static_cast<size_t>(c.destination) * 3;
    Bytes expected(bytes);
    for (int x = 0; x < c.destination; ++x) {
      const platform::Tap tap = platform::SourceTap(x, c.destination, c.source);
      const int next = std::min(tap.index + 1, c.source - 1);
      for (int k = 0; k < 3; ++k)
        expected[x * 3 + k] = static_cast<uint8_t>(
            (row[tap.index * 3 + k] * (256 - tap.weight) + row[next * 3 + k] * tap.weight + 128) >>
            8);
    }
    for (const auto& [name, loops] : AllLoops()) {
      Bytes dst(bytes + kCanary, 0x5A);
      loops->across(dst.data(), row.data(), plan);
      EXPECT_EQ(Bytes(dst.begin(), dst.begin() + bytes), expected) << name;
      EXPECT_EQ(Bytes(dst.begin() + bytes, dst.end()), Bytes(kCanary, 0x5A)) << name;
    }
  }
  // A picture made larger has every piece's pixels close together, which is where the AVX2
  // form runs; one made much smaller leaves it to the plain form.
  platform::AcrossPlan up, down;
  platform::PlanAcross(&up, 0, 855, 0, 855, 352);
  platform::PlanAcross(&down, 0, 40, 0, 40, 352);
  EXPECT_FALSE(up.pieceStart.empty());
  EXPECT_TRUE(down.pieceStart.empty());
}

// Whole stretches at the sizes the live view uses and at odd ones, into a window that leaves
// room on every side, some of them cut off by its edges: each form gives the same pixels,
// within one of the bilinear reference, and the window outside the destination keeps its
// pixels.
TEST(StretchRowLoops, WholeStretchesMatchEachOtherAndTheReferenceAndStayInPlace) {
  const struct {
    int sourceW, sourceH;
    int x, y, w, h;
    int screenW, screenH;
  } cases[] = {
      {352, 288, 72, 0, 855, 700, 1000, 700},     // the desktop window, fitted
      {176, 144, 5, 3, 854, 699, 864, 710},       // a small picture made large
      {320, 240, 10, 20, 480, 360, 500, 400},     // the plain protocol's size
      {352, 288, 3, 4, 352, 288, 360, 300},       // unscaled
      {352, 288, 2, 2, 200, 160, 210, 170},       // made smaller
      {352, 288, 1, 1, 40, 30, 50, 40},           // made much smaller
      {7, 5, 1, 2, 23, 11, 30, 20},               // odd sizes
      {352, 288, -100, -50, 855, 700, 600, 500},  // cut off on the top and left
      {352, 288, 300, 250, 855, 700, 600, 500},   // cut off on the bottom and right
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.sourceW) + "x" + std::to_string(c.sourceH) + " at " +
                 std::to_string(c.x) + "," + std::to_string(c.y) + " " + std::to_string(c.w) + "x" +
                 std::to_string(c.h));
    const platform::Bitmap picture = NoisePicture(c.sourceW, c.sourceH, 11);
    const Bytes background = Noise(static_cast<size_t>(c.screenW) * c.screenH * 3, 13);
    std::vector<Bytes> results;
    for (const auto& [name, loops] : AllLoops()) {
      SCOPED_TRACE(name);
      platform::ScreenImage screen;
      screen.Resize({c.screenW, c.screenH});
      screen.pixels = background;
      ASSERT_TRUE(platform::SmoothStretchToScreenWith(*loops, screen, picture, c.x, c.y, c.w, c.h));
      int worst = 0;
      for (int y = 0; y < c.screenH; ++y)
        for (int x = 0; x < c.screenW; ++x)
          for (int k = 0; k < 3; ++k) {
            const size_t at = (static_cast<size_t>(y) * c.screenW + x) * 3 + k;
            const bool inside = x >= c.x && x < c.x + c.w && y >= c.y && y < c.y + c.h;
            if (!inside) {
              ASSERT_EQ(screen.pixels[at], background[at]) << "outside at " << x << "," << y;
              continue;
            }
            const double reference = ReferenceByte(picture, x - c.x, y - c.y, c.w, c.h, k);
            const int off =
                static_cast<int>(std::ceil(std::abs(screen.pixels[at] - reference) - 1e-9));
            worst = std::max(worst, off);
          }
      EXPECT_LE(worst, 1);
      results.push_back(screen.pixels);
    }
    for (size_t i = 1; i < results.size(); ++i) EXPECT_EQ(results[i], results[0]);
  }
}

}  // namespace
