// Test picture generators. The random numbers come from our own generator, so the pictures are
// the same on every build.
#include "test_pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace jpegtest {
namespace {

// xorshift32: small, and the same on every platform.
class Random {
 public:
  explicit Random(uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  uint32_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return m_state;
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
  double Unit() { return (Next() >> 8) / 16777216.0; }

 private:
  uint32_t m_state;
};

// Writes picture row y (0 = top) pixel x.
void Set(media::DecodedPicture& p, int x, int y, uint8_t b, uint8_t g, uint8_t r) {
  uint8_t* px = p.Row(p.height - 1 - y) + 3 * x;
  px[0] = b;
  px[1] = g;
  px[2] = r;
}

// Integer arithmetic only, so that the pictures (and the pinned hashes of their files) do not
// depend on the maths library.
void FillPhoto(media::DecodedPicture& p, Random& random) {
  struct Blob {
    int x, y, radius, b, g, r;
    bool hard;
  };
  std::vector<Blob> blobs;
  const int size = std::max(p.width, p.height);
  for (int i = 0; i < 12; ++i) {
    blobs.push_back({random.Below(p.width), random.Below(p.height),
                     std::max(2, size / 20 + random.Below(std::max(1, size * 3 / 10))),
                     random.Below(201) - 100, random.Below(201) - 100, random.Below(201) - 100,
                     random.Below(3) == 0});
  }
  // A lattice of random values every 4 pixels, interpolated: texture like foliage or gravel.
  const int lw = p.width / 4 + 2, lh = p.height / 4 + 2;
  std::vector<int> lattice(static_cast<size_t>(lw) * lh);
  for (int& v : lattice) v = random.Below(41) - 20;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int v = y * 256 / p.height, u = x * 256 / p.width;  // 0..255 across the picture
      int b = 210 - v * 110 / 256 + (u - 128) * (u - 128) / 400;
      int g = 90 + v * 80 / 256 + (v - 128) * (v - 128) / 300 - u / 8;
      int r = 70 + v * 120 / 256 + u / 5;
      for (const Blob& blob : blobs) {
        long dx = x - blob.x, dy = y - blob.y, r2 = static_cast<long>(blob.radius) * blob.radius;
        long d2 = dx * dx + dy * dy;
        long w = blob.hard ? (d2 < r2 ? 256 : 0) : std::max(0L, 256 - d2 * 256 / r2);
        b += static_cast<int>(blob.b * w / 256);
        g += static_cast<int>(blob.g * w / 256);
        r += static_cast<int>(blob.r * w / 256);
      }
      int lx = x / 4, ly = y / 4, fx = x % 4, fy = y % 4;
      auto at = [&](int i, int j) { return lattice[static_cast<size_t>(j) * lw + i]; };
      int texture = (at(lx, ly) * (4 - fx) * (4 - fy) + at(lx + 1, ly) * fx * (4 - fy) +
                     at(lx, ly + 1) * (4 - fx) * fy + at(lx + 1, ly + 1) * fx * fy) /
                    16;
      int noise = random.Below(7) - 3;
      auto clamp = [](int c) { return static_cast<uint8_t>(std::clamp(c, 0, 255)); };
      Set(p, x, y, clamp(b + texture + noise), clamp(g + texture + noise),
          clamp(r + texture + noise));
    }
  }
}

void FillSynthetic(media::DecodedPicture& p) {
  static const uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                      {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int band = y * 4 / p.height;
      uint8_t b, g, r;
      if (band == 0) {  // colour bars
        const uint8_t* c = kBars[x * 8 / p.width];
        b = c[0], g = c[1], r = c[2];
      } else if (band == 1) {  // grey checkerboards of 1, 2, 3 and 5 pixels
        int cell = 1 + (x * 4 / p.width) + (x * 4 / p.width == 3 ? 1 : 0);
        bool on = ((x / cell) + (y / cell)) & 1;
        b = g = r = on ? 255 : 0;
      } else if (band == 2) {  // ramps
        b = static_cast<uint8_t>(x * 255 / std::max(1, p.width - 1));
        g = static_cast<uint8_t>(255 - b);
        r = static_cast<uint8_t>((x + y) * 7);
      } else {  // thin lines on grey, like the characters of an overlay
        bool line = (x % 9 == 0) || (y % 7 == 0) || ((x + 2 * y) % 13 == 0);
        b = g = r = line ? 250 : 90;
      }
      Set(p, x, y, b, g, r);
    }
  }
}

// Each 8 x 8 block gets the full-swing sign pattern of one basis function, so that every
// coefficient position is driven close to its largest value somewhere in the picture.
void FillExtremes(media::DecodedPicture& p) {
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int block = (y / 8) * ((p.width + 7) / 8) + (x / 8);
      int u = block % 8, v = (block / 8) % 8;
      bool flip = (block / 64) & 1;
      double w =
          std::cos((2 * (y % 8) + 1) * u * M_PI / 16) * std::cos((2 * (x % 8) + 1) * v * M_PI / 16);
      // The basis functions are never zero on the sample grid; only their signs matter.
      uint8_t level = ((w > 0) != flip) ? 255 : 0;
      Set(p, x, y, level, level, level);
    }
  }
}

}  // namespace

const char* ContentName(Content content) {
  switch (content) {
    case Content::kPhoto:
      return "photo";
    case Content::kSynthetic:
      return "synthetic";
    case Content::kNoise:
      return "noise";
    case Content::kExtremes:
      return "extremes";
    case Content::kFlatGrey:
      return "flatgrey";
  }
  return "?";
}

media::DecodedPicture MakePicture(Content content, int width, int height, uint32_t seed) {
  media::DecodedPicture p;
  p.Resize(width, height);
  Random random(seed * 2654435761u + static_cast<uint32_t>(content));
  switch (content) {
    case Content::kPhoto:
      FillPhoto(p, random);
      break;
    case Content::kSynthetic:
      FillSynthetic(p);
      break;
    case Content::kNoise:
      for (uint8_t& b : p.pixels) b = static_cast<uint8_t>(random.Next() >> 24);
      break;
    case Content::kExtremes:
      FillExtremes(p);
      break;
    case Content::kFlatGrey:
      std::fill(p.pixels.begin(), p.pixels.end(), 128);
      break;
  }
  return p;
}

double Psnr(const uint8_t* a, const uint8_t* b, size_t size) {
  double sum = 0;
  for (size_t i = 0; i < size; ++i) {
    double d = static_cast<double>(a[i]) - b[i];
    sum += d * d;
  }
  if (sum == 0) return 99.0;
  double mse = sum / static_cast<double>(size);
  return 10.0 * std::log10(255.0 * 255.0 / mse);
}

std::string Fnv1a64(const std::vector<uint8_t>& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (uint8_t b : bytes) {
    h ^= b;
    h *= 1099511628211ull;
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
  return text;
}

}  // namespace jpegtest
