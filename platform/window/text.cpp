// Measuring and drawing one line of text with a Font, upright or turned by quarter turns.
#include "platform/window/text.h"

#include <algorithm>
#include <string>

namespace platform {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// UTF-8 to code points; each malformed or truncated sequence becomes one replacement
// character, so that a camera name in an unexpected code page still draws something.
std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1;
      cp = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2;
      cp = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3;
      cp = lead & 0x07;
    } else {
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t k = 1;
    for (; k <= static_cast<size_t>(extra); ++k) {
      if (i + k >= text.size()) break;
      const auto next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) break;
      cp = (cp << 6) | (next & 0x3F);
    }
    if (k <= static_cast<size_t>(extra)) {
      out.push_back(kReplacement);
      i += k;
      continue;
    }
    static constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    const bool valid = cp >= kSmallest[extra] && cp <= 0x10FFFF && (cp < 0xD800 || cp > 0xDFFF);
    out.push_back(valid ? cp : kReplacement);
    i += k;
  }
  return out;
}

uint8_t Blend(uint8_t under, uint8_t over, unsigned coverage) {
  return static_cast<uint8_t>((over * coverage + under * (255 - coverage) + 127) / 255);
}

// Where pixel (u, v) of the upright line (u along the baseline, v down from the top of the
// cell) lands for `turns` counterclockwise quarter turns about the reference point.
void Turn(int turns, int rx, int ry, int u, int v, int& x, int& y) {
  switch (turns) {
    case 1:
      x = rx + v;
      y = ry - 1 - u;
      break;
    case 2:
      x = rx - 1 - u;
      y = ry - 1 - v;
      break;
    case 3:
      x = rx - 1 - v;
      y = ry + u;
      break;
    default:
      x = rx + u;
      y = ry + v;
      break;
  }
}

}  // namespace

int TextAdvance(Font& font, std::string_view text) {
  int sum = 0;
  for (char32_t c : DecodeUtf8(text)) sum += font.GlyphOf(c).advance;
  return sum;
}

void DrawText(const Canvas& canvas, Font& font, std::string_view text, const Rect& rect,
              TextAlign align, Rgb colour) {
  if (canvas.Empty()) return;
  const Rect clip = Intersect(rect, canvas.Bounds());
  if (clip.IsEmpty()) return;

  const std::u32string characters = DecodeUtf8(text);
  int width = 0;
  for (char32_t c : characters) width += font.GlyphOf(c).advance;

  int rx = rect.left;
  int ry = rect.top;
  if (align == TextAlign::kRightTop) {
    rx = rect.right - width;
  } else if (align == TextAlign::kCentre) {
    rx = rect.left + (rect.Width() - width) / 2;
    ry = rect.top + (rect.Height() - font.CellHeight()) / 2;
  }

  const int turns = font.QuarterTurns();
  const int ascent = font.Ascent();
  int pen = 0;
  for (char32_t c : characters) {
    const Font::Glyph& g = font.GlyphOf(c);
    if (turns == 0) {
      // Upright text is drawn on every live picture: clip each glyph row once instead of
      // every pixel.
      const int x0 = rx + pen + g.left;
      const int from = std::max(0, clip.left - x0);
      const int to = std::min(g.width, clip.right - x0);
      for (int j = 0; j < g.rows && from < to; ++j) {
        const int y = ry + ascent - g.top + j;
        if (y < clip.top || y >= clip.bottom) continue;
        const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(j) * g.width;
        uint8_t* p = canvas.At(x0 + from, y);
        for (int i = from; i < to; ++i, p += 3) {
          const unsigned a = coverage[i];
          if (a == 0) continue;
          p[0] = Blend(p[0], colour.blue, a);
          p[1] = Blend(p[1], colour.green, a);
          p[2] = Blend(p[2], colour.red, a);
        }
      }
      pen += g.advance;
      continue;
    }
    for (int j = 0; j < g.rows; ++j) {
      const uint8_t* coverage = g.coverage.data() + static_cast<size_t>(j) * g.width;
      const int v = ascent - g.top + j;
      for (int i = 0; i < g.width; ++i) {
        if (coverage[i] == 0) continue;
        int x = 0;
        int y = 0;
        Turn(turns, rx, ry, pen + g.left + i, v, x, y);
        if (x < clip.left || x >= clip.right || y < clip.top || y >= clip.bottom) continue;
        uint8_t* p = canvas.At(x, y);
        p[0] = Blend(p[0], colour.blue, coverage[i]);
        p[1] = Blend(p[1], colour.green, coverage[i]);
        p[2] = Blend(p[2], colour.red, coverage[i]);
      }
    }
    pen += g.advance;
  }
}

}  // namespace platform
